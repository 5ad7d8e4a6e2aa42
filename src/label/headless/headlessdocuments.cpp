#include "label/headless/headlessdocuments.h"

#include "label/document/labelhost.h"
#include "label/document/mdilabel.h"
#include "label/jobs/apjob.h"
#include "label/jobs/mdijob.h"
#include "platform/exception.h"

#include <QFileInfo>

HeadlessDocuments::HeadlessDocuments(LabelWindowHost& host, LabelWindowDialogs& dialogs)
    : host_(host), dialogs_(dialogs)
{
}

HeadlessDocuments::~HeadlessDocuments()
{
    // Newest first, as a program closing its windows would.
    while (!owned_.empty())
        owned_.pop_back();
}

TMDILabel* HeadlessDocuments::OpenDocument(const QString& fileName, int kind)
{
    host_.EventLog(QStringLiteral("Creating ") + fileName);
    std::unique_ptr<TMDILabel> made;
    switch (kind) {
    case 0:
        made = std::make_unique<TMDILabel>(host_, dialogs_);
        break;
    case 1:
        made = std::make_unique<TMDIJob>(host_, dialogs_, *this, *this);
        break;
    case 2:
        made = std::make_unique<TApptJob>(host_, dialogs_, *this, *this);
        break;
    default:
        return nullptr;
    }
    TMDILabel* window = made.get();
    owned_.push_back(std::move(made));
    windows_.push_back(window);
    window->SetPrinting(printing_);
    window->SetCaption(QFileInfo(fileName).fileName());
    if (kind == 0)
        TMDILabel::ApplyPrinterSetups(windows_);
    if (QFileInfo(fileName).isFile()) {
        if (kind == 0) {
            window->LoadFromFile(fileName);
        } else {
            static_cast<TMDIJob*>(window)->LoadJobFile(fileName);
        }
        window->MarkModified(false);
    }
    return window;
}

void HeadlessDocuments::Adopt(TMDILabel* window)
{
    if (window)
        windows_.push_back(window);
}

TMDILabel* HeadlessDocuments::GetLabel(const QString& fileName, bool openIfMissing)
{
    return FindOrOpenDocument(
        fileName, openIfMissing, windows_, [this](const QString& line) { host_.EventLog(line); },
        [this](const QString& name, int kind) { return OpenDocument(name, kind); });
}

void HeadlessDocuments::BringToFront(TMDILabel*)
{
    // No screen, no front.
}

bool HeadlessDocuments::ExecuteOpenDialog(QString&, const QString&, const QString&)
{
    return false;
}

void HeadlessDocuments::ShowError(const QString& message)
{
    host_.EventLog(message);
}

namespace {

// The documents a headless job window opens, made before the window and
// kept as long as it lives.
struct OwnDocuments {
    OwnDocuments(LabelWindowHost& host, LabelWindowDialogs& dialogs) : documents(host, dialogs) {}
    HeadlessDocuments documents;
};

template <class Job>
class SelfHostedJob : private OwnDocuments, public Job {
public:
    SelfHostedJob(LabelWindowHost& host, LabelWindowDialogs& dialogs)
        : OwnDocuments(host, dialogs), Job(host, dialogs, documents, documents)
    {
        // A job that lists its own file finds itself rather than a copy.
        documents.Adopt(this);
    }
};

} // namespace

std::unique_ptr<TMDILabel> OpenHeadlessDocument(LabelWindowHost& host, LabelWindowDialogs& dialogs,
                                                const QString& fileName)
{
    std::unique_ptr<TMDILabel> window;
    switch (DocumentKindOfFile(fileName)) {
    case 0:
        window = std::make_unique<TMDILabel>(host, dialogs);
        window->LoadFromFile(fileName);
        return window;
    case 1:
        window = std::make_unique<SelfHostedJob<TMDIJob>>(host, dialogs);
        break;
    case 2:
        window = std::make_unique<SelfHostedJob<TApptJob>>(host, dialogs);
        break;
    default:
        throw Exception(QStringLiteral("\"%1\" is no label, label job or appointment job file").arg(fileName));
    }
    window->SetCaption(QFileInfo(fileName).fileName());
    static_cast<TMDIJob*>(window.get())->LoadJobFile(fileName);
    window->MarkModified(false);
    return window;
}
