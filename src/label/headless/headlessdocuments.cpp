#include "label/headless/headlessdocuments.h"

#include "label/document/labelhost.h"
#include "label/document/mdilabel.h"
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
    std::unique_ptr<TMDILabel> made = CreateDocument(kind, host_, dialogs_, *this, *this);
    if (!made)
        return nullptr;
    TMDILabel* window = made.get();
    owned_.push_back(std::move(made));
    windows_.push_back(window);
    window->SetPrinting(printing_);
    window->SetCaption(QFileInfo(fileName).fileName());
    if (kind == 0)
        TMDILabel::ApplyPrinterSetups(windows_);
    if (QFileInfo(fileName).isFile()) {
        try {
            LoadDocument(*window, fileName);
        } catch (...) {
            // As in the main window, a file that cannot be read leaves no
            // window behind that a later lookup would find half read.
            windows_.pop_back();
            owned_.pop_back();
            throw;
        }
    }
    return window;
}

void HeadlessDocuments::Adopt(TMDILabel* window)
{
    if (window)
        windows_.push_back(window);
}

void HeadlessDocuments::CloseWindows(int kind)
{
    for (auto it = owned_.rbegin(); it != owned_.rend();) {
        if ((*it)->Kind() != kind) {
            ++it;
            continue;
        }
        std::erase(windows_, it->get());
        it = decltype(it)(owned_.erase(std::next(it).base()));
    }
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
// kept as long as it lives: a child of the window, so gone only after it.
class JobDocuments : public QObject {
public:
    JobDocuments(LabelWindowHost& host, LabelWindowDialogs& dialogs) : documents(host, dialogs) {}
    HeadlessDocuments documents;
};

} // namespace

std::unique_ptr<TMDILabel> OpenHeadlessDocument(LabelWindowHost& host, LabelWindowDialogs& dialogs,
                                                const QString& fileName)
{
    const int kind = DocumentKindOfFile(fileName);
    auto own = std::make_unique<JobDocuments>(host, dialogs);
    std::unique_ptr<TMDILabel> window = CreateDocument(kind, host, dialogs, own->documents, own->documents);
    if (!window)
        throw Exception(QStringLiteral("\"%1\" is no label, label job or appointment job file").arg(fileName));
    // A job that lists its own file finds itself rather than a copy.
    own->documents.Adopt(window.get());
    own.release()->setParent(window.get());
    window->SetCaption(QFileInfo(fileName).fileName());
    LoadDocument(*window, fileName);
    return window;
}
