#include "app/hotkeys/hotkeyroad.h"

#include "app/core/errors.h"
#include "app/core/eventlog.h"
#include "app/core/settings.h"
#include "app/core/hotkeytable.h"
#include "label/document/mdilabel.h"
#include "label/jobs/documenthost.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/hotkey_service.h"
#include "platform/exception.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

void PauseWithEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

HotkeyRoad::HotkeyRoad(HotkeyTable& table, DocumentHost& documents, HotkeyShell& shell, Settings& settings,
                       ::EventLog& log, ErrorReporter& errors)
    : table_(table), documents_(documents), shell_(shell), settings_(settings), log_(log), errors_(errors),
      pause_(PauseWithEvents)
{
    table_.HotKeys1().OnHotKey = [this](QObject* sender, quint16 key, ShiftState shift) {
        HotKeys1HotKey(sender, key, shift);
    };
}

void HotkeyRoad::logLine(const QString& line)
{
    try {
        log_.Write(line);
    } catch (const std::exception&) {
        // The road must end with the keys back, log or no log.
    }
}

void HotkeyRoad::HotKeys1HotKey(QObject* /*sender*/, quint16 key, ShiftState shift)
{
    // The keys are released during the road, so a second press cannot
    // start another; this catches one already on its way.
    if (running_)
        return;
    running_ = true;
    // No box may wait for the user while the keys are away: the user may
    // never see it behind the clinical system, and every hot key would
    // stay dead until someone clicked it. Messages wait for the keys, and
    // show (without waiting) when the road is over, however it ends.
    struct HeldBoxes {
        ErrorReporter& errors;
        explicit HeldBoxes(ErrorReporter& e) : errors(e) { errors.HoldBoxes(); }
        ~HeldBoxes() { errors.ReleaseBoxes(); }
    } held(errors_);
    THotKeys& hotKeys = table_.HotKeys1();
    hotKeys.SetActive(false);
    try {
        hotKeys.Service().FlushPending();
        Desktop::instance().flushKeyboardMessages();
        const TShortCut shortCut = ShortCut(key, shift);
        const QString text = ShortCutToText(shortCut);
        log_.Write(QStringLiteral("Executing Hotkey ") + text);
        const int row = table_.FindHotkeyRowByShortCut(shortCut);
        if (row >= 0) {
            const QString file = table_.Entries()[row].file;
            QPointer<TMDILabel> window;
            if (QFileInfo::exists(file)) {
                window = documents_.GetLabel(file, true);
            } else {
                // Opening a missing file would print an empty label: only a
                // window that shows it already may act.
                window = documents_.GetLabel(file, false);
                if (!window) {
                    log_.Write(QStringLiteral("Hotkey file not found ") + file);
                    throw Exception(QStringLiteral("The file %1 for hotkey %2 was not found").arg(file, text));
                }
            }
            pause_(PauseMs);
            if (window) {
                log_.Write(QStringLiteral("Doing Hotkey action"));
                if (beforeAction_)
                    beforeAction_();
                window->DoHotKey(TMDILabel::FromHotkey);
            }
        }
    } catch (const std::exception& error) {
        logLine(QStringLiteral("Error in hotkey"));
        // The user pressed a key and gets no label: say why.
        errors_.ReportException(error);
    } catch (...) {
        logLine(QStringLiteral("Error in hotkey"));
    }
    // A dialog of ours still open (a Text Editor, a Save As, a close
    // question) may belong to a label window: closing that window under it
    // would leave the dialog acting on a freed label. The labels stay open
    // until a later road finds no dialog.
    const bool dialogOpen = QApplication::activeModalWidget() != nullptr;
    if (settings_.closelabels && dialogOpen)
        logLine(QStringLiteral("Labels left open while a dialog is open"));
    if (settings_.closelabels && !dialogOpen) {
        try {
            shell_.CloseAllLabels();
        } catch (const std::exception& error) {
            logLine(QStringLiteral("Error in hotkey"));
            errors_.ReportException(error);
        }
    }
    hotKeys.SetActive(true);
    running_ = false;
}
