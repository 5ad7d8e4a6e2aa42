// The main window's construction: commands, menus, toolbar, the panel on the
// right, the status bar and the tray icon; and its creation steps.
#include "app/mainform.h"

#include "app/core/appservices.h"
#include "app/core/errors_help.h"
#include "app/core/login.h"
#include "app/documentviews.h"
#include "app/icons.h"
#include "app/mru/adpmru.h"
#include "app/uirules.h"
#include "label/document/labelclasses.h"
#include "label/document/mdilabel.h"
#include "platform/shell/shell.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

// The member initialisers run in declaration order, and that order matters. ownDialogs_ comes
// before dialogs_, so dialogs_ can point at the owned Qt dialogs when none are passed in.
// labelHost_ comes before documentDialogs_, which reads *dialogs_. documents_ is left to the body
// because it needs the MDI area. The label host's callback calls UpdateUi on this window.
TMainForm::TMainForm(AppServices& services, MainDialogs* dialogs, QString registryFile, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      ownDialogs_(dialogs ? nullptr : std::make_unique<QtMainDialogs>(this)),
      dialogs_(dialogs ? dialogs : ownDialogs_.get()),
      registryFile_(std::move(registryFile)),
      labelHost_(std::make_unique<MainLabelHost>(services, [this] { UpdateUi(); })),
      documentDialogs_(std::make_unique<DocumentDialogs>(*dialogs_, services.settings))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QLatin1String(MainCaption));
    setWindowIcon(StavoraIcon(QStringLiteral("stavora")));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(mdi_);
    // MainDocuments keeps references to the MDI area, the label host and the document dialogs. All
    // three are already built at this point and outlive it, because the window owns them.
    documents_ = std::make_unique<MainDocuments>(*mdi_, services_, *labelHost_, *documentDialogs_, registryFile_);
    // Qt sends a null window when the last child is deactivated. qobject_cast of null gives null,
    // so only UpdateUi runs in that case.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        // A sub-window that is closing is not asked to activate its document. The UI is still
        // refreshed.
        if (auto* d = qobject_cast<DocumentSubWindow*>(w); d && !d->isClosing())
            d->document().FormActivate();
        UpdateUi();
    });
    // The actions must exist before the view factory is made. Action() returns null for a name not
    // yet in actions_, so building them later would hand the job windows null Save, Save As and
    // Hotkey actions.
    buildActions();
    // The read-only views send their exceptions to the application-wide error handler instead of
    // letting them leave the Qt event loop.
    documents_->SetViewFactory(std::make_unique<ReadOnlyViewFactory>(
        JobWindowActions{Action(QStringLiteral("FileSave1")), Action(QStringLiteral("FileSaveAs1")),
                         Action(QStringLiteral("edHotkey"))},
        [this](const std::exception& error) { services_.errors.HandleApplicationException(error); }));
    // Menus, toolbar and popup look actions up by name, so they are built after buildActions. A
    // name with no action would add a null action.
    buildMenus();
    buildToolBar();
    buildPanel();
    buildTray();
    // statusBar() creates the bar on first use. Showing an empty message makes it present from the
    // start, ready for the actions' status tips.
    statusBar()->showMessage(QString());
    // The one-second timer is only configured here; nothing in this file starts it.
    timer1_.setInterval(1000);
    connect(&timer1_, &QTimer::timeout, this, &TMainForm::timerTick);
    resize(1000, 700);
    // The first UpdateUi runs with no documents open, so the commands start in their no-document
    // state.
    UpdateUi();
}

// Builds one named command. The tooltip is the caption without its '&' mnemonic: "Print Previe&w"
// gives "Print Preview". The slot is optional; commands that need arguments connect a lambda to
// the returned action instead. Registering a name twice replaces the earlier entry in actions_.
QAction* TMainForm::addAction(const QString& name, const QString& caption, const QString& icon, const QString& hint,
                              void (TMainForm::*slot)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!icon.isEmpty())
        action->setIcon(StavoraIcon(icon));
    action->setStatusTip(hint);
    action->setToolTip(QString(caption).remove(QLatin1Char('&')));
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    actions_.insert(name, action);
    return action;
}

void TMainForm::buildActions()
{
    buildFileActions();
    buildEditActions();
    buildWindowActions();
    buildHelpActions();
}

void TMainForm::buildFileActions()
{
    // The FileNew1 action is created with no slot, because NewDocument needs a kind. The lambda is
    // connected on the next line through the Action() lookup.
    addAction(QStringLiteral("FileNew1"), QStringLiteral("&New Label"), QStringLiteral("new"),
              QStringLiteral("Create a new label"))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    // The kind passed follows the menu: 0 for New Label, 1 for New Job, 2 for New Appointment Job.
    connect(Action(QStringLiteral("FileNew1")), &QAction::triggered, this, [this] { NewDocument(0); });
    connect(addAction(QStringLiteral("FileNewJob"), QStringLiteral("New &Job"), QStringLiteral("job"),
                      QStringLiteral("Create a new label job")),
            &QAction::triggered, this, [this] { NewDocument(1); });
    connect(addAction(QStringLiteral("FileNewApptJob"), QStringLiteral("New Appointment Job"), QStringLiteral("apptjob"),
                      QStringLiteral("Create a new appointment job")),
            &QAction::triggered, this, [this] { NewDocument(2); });
    addAction(QStringLiteral("FileOpen1"), QStringLiteral("&Open"), QStringLiteral("open"),
              QStringLiteral("Open a label or job"), &TMainForm::FileOpen)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    // Closes only the active sub-window; with none active the command does nothing.
    connect(addAction(QStringLiteral("FileClose1"), QStringLiteral("&Close"), {}, QStringLiteral("Close the window")),
            &QAction::triggered, this, [this] {
                if (QMdiSubWindow* w = mdi_->activeSubWindow())
                    w->close();
            });
    addAction(QStringLiteral("CloseAllLabels"), QStringLiteral("Close all open labels"), {},
              QStringLiteral("Close every label and appointment job"), &TMainForm::CloseAllLabels);
    addAction(QStringLiteral("FileSave1"), QStringLiteral("&Save"), QStringLiteral("save"),
              QStringLiteral("Save the active window"), &TMainForm::FileSave)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    addAction(QStringLiteral("FileSaveAs1"), QStringLiteral("Save &As..."), {},
              QStringLiteral("Save the active window under a new name"), &TMainForm::FileSaveAs);
    addAction(QStringLiteral("FileSaveAll"), QStringLiteral("Save All"), {}, QStringLiteral("Save every window"),
              &TMainForm::FileSaveAll);
    connect(addAction(QStringLiteral("FilePrint1"), QStringLiteral("&Print"), QStringLiteral("print"),
                      QStringLiteral("Print the active label or job")),
            &QAction::triggered, this, [this] { printActive(false); });
    connect(addAction(QStringLiteral("PrintPreview"), QStringLiteral("Print Previe&w"), QStringLiteral("preview"),
                      QStringLiteral("Preview the active label or job")),
            &QAction::triggered, this, [this] { printActive(true); });
    // Makes PrinterSetup1 to PrinterSetup5. No handler is connected here; the actions are
    // reachable by these names.
    for (int i = 1; i <= 5; ++i)
        addAction(QStringLiteral("PrinterSetup%1").arg(i), QStringLiteral("Printer %1").arg(i), {},
                  QStringLiteral("Set up printer %1").arg(i));
    connect(addAction(QStringLiteral("ResizeLabels"), QStringLiteral("Resize labels"), {},
                      QStringLiteral("Fit every label to its printer's page")),
            &QAction::triggered, this, [this] {
                // Applies each open document's printer setup in turn, in the order Documents()
                // returns them.
                for (TMDILabel* d : Documents())
                    d->ApplyPrinterSetup();
            });
    connect(addAction(QStringLiteral("ClearPromptVariables"), QStringLiteral("Clear Prompt Variables"),
                      QStringLiteral("clearprompt"), QStringLiteral("Ask the prompt variables again at the next print")),
            &QAction::triggered, this, [this] {
                // Clears the stored prompt values, then refreshes the UI so commands that depend
                // on them update.
                services_.settings.ClearPromptValues();
                UpdateUi();
            });
    // LoginDetails and Options get no handler here. They exist so the menu can hold them and
    // Action() can find them.
    addAction(QStringLiteral("LoginDetails"), QStringLiteral("Login details"), {},
              QStringLiteral("The user name and password for the clinical system"));
    addAction(QStringLiteral("Options"), QStringLiteral("Options"), {}, QStringLiteral("The program's settings"));
    // Exit goes through close(), so closeEvent decides whether the program really ends.
    connect(addAction(QStringLiteral("FileExit1"), QStringLiteral("E&xit"), QStringLiteral("exit"),
                      QStringLiteral("End the program")),
            &QAction::triggered, this, &QWidget::close);
}

void TMainForm::buildEditActions()
{
    // Each row is one editing command. A null shortcut means the command gets none. Every row is
    // sent to runEditCommand with its own name, and the active view interprets that name.
    const struct {
        const char* name;
        const char* caption;
        const char* icon;
        const char* hint;
        const char* shortcut;
    } editing[] = {
        {"EditCut1", "Cu&t", "cut", "Cut the selection", "Ctrl+X"},
        {"EditCopy1", "&Copy", "copy", "Copy the selection", "Ctrl+C"},
        {"EditPaste1", "&Paste", "paste", "Paste", "Ctrl+V"},
        {"EditDelete1", "Delete", "delete", "Delete the selection", "Del"},
        {"SendToBack", "Send to Back", "sendtoback", "Send the selection to the back", nullptr},
        {"AlignToGrid", "Align to Grid", "grid", "Align the selection to the grid", nullptr},
        {"SelectAll", "Select All", "selectall", "Select every object of the label", nullptr},
        {"Alignment", "Alignment", "alignment", "Align the selected objects", nullptr},
        {"Resize", "Resize", "resize", "Size the selected objects", nullptr},
        {"AddText", "Add Text line", "text", "Add Text line", nullptr},
        {"AddBarcode", "Add Bar Code", "barcode", "Add Bar Code", nullptr},
        {"AddPDF417", "Add PDF417 2D Barcode", "pdf417", "Add PDF417 2D Barcode", nullptr},
        {"AddGraphic", "Add Graphic", "graphic", "Add Graphic", nullptr},
        {"AddShape", "Add Shape", "shape", "Add Shape", nullptr},
        {"AddLine", "Add Line", "line", "Add Line", nullptr},
    };
    for (const auto& e : editing) {
        const QString name = QLatin1String(e.name);
        QAction* a = addAction(name, QLatin1String(e.caption), QLatin1String(e.icon), QLatin1String(e.hint));
        if (e.shortcut)
            a->setShortcut(QKeySequence(QLatin1String(e.shortcut)));
        // The name is captured by value. The QString outlives this loop iteration, which the
        // lambda needs because it runs long after the loop ends.
        connect(a, &QAction::triggered, this, [this, name] { runEditCommand(name); });
    }
    connect(addAction(QStringLiteral("HotKeys"), QStringLiteral("HotKeys"), QStringLiteral("hotkey"),
                      QStringLiteral("The hot keys that print labels")),
            &QAction::triggered, this, [this] {
                // Hotkeys() is null until SetHotkeys has been called; the command then does
                // nothing.
                if (HotkeyHooks* hotkeys = labelHost_->Hotkeys())
                    hotkeys->ShowHotkeys();
            });
    connect(addAction(QStringLiteral("edHotkey"), QStringLiteral("Hotkey"), QStringLiteral("hotkey"),
                      QStringLiteral("Give the active window's file a hot key")),
            &QAction::triggered, this, [this] {
                // Both the hot-key table and an active document are required. The active
                // document's file name is what receives the hot key.
                if (HotkeyHooks* hotkeys = labelHost_->Hotkeys(); hotkeys && ActiveLabelWindow())
                    hotkeys->AssignHotkeyToLabel(ActiveLabelWindow()->FileName());
            });
}

void TMainForm::buildWindowActions()
{
    addAction(QStringLiteral("Cascade"), QStringLiteral("Cascade"), QStringLiteral("cascade"),
              QStringLiteral("Arrange the windows one behind the other"), &TMainForm::Cascade);
    // Checking the action calls SetAlwaysOnTop. SetAlwaysOnTop only sets the check when it
    // differs, so a direct call keeps the action in step without toggling it twice.
    QAction* onTop = addAction(QStringLiteral("AlwaysOnTop"), QStringLiteral("Always on &top"), {},
                               QStringLiteral("Keep this window above the others"));
    onTop->setCheckable(true);
    connect(onTop, &QAction::toggled, this, &TMainForm::SetAlwaysOnTop);
    addAction(QStringLiteral("MinimizeToTray"), QStringLiteral("Minimize to System Tray"), {},
              QStringLiteral("Hide the window; the tray icon brings it back"), &TMainForm::MinimizeToTray);
}

void TMainForm::buildHelpActions()
{
    addAction(QStringLiteral("About"), QStringLiteral("&About..."), QStringLiteral("about"),
              QStringLiteral("About Stavora"));
    const struct {
        const char* name;
        const char* caption;
        HelpCommand command;
    } help[] = {
        {"ReadUserManual", "Read User Manual", HelpCommand::ReadUserManual},
        {"VisitWebsite", "Visit Brissom website", HelpCommand::VisitWebsite},
        {"InteractiveSupport", "Interactive Support", HelpCommand::InteractiveSupport},
        {"RemoteSupport", "Remote Support", HelpCommand::RemoteSupport},
    };
    // The enum is stored as an int for the capture and turned back into a HelpCommand in
    // helpCommand. Each hint is the same text as its caption.
    for (const auto& h : help) {
        const int command = int(h.command);
        connect(addAction(QLatin1String(h.name), QLatin1String(h.caption), {}, QLatin1String(h.caption)),
                &QAction::triggered, this, [this, command] { helpCommand(command); });
    }
    // CheckForUpdate and ViewEventLog get no handler here; they are reachable by name.
    addAction(QStringLiteral("CheckForUpdate"), QStringLiteral("Check for updated version on Web"), {},
              QStringLiteral("Look for a newer version"));
    addAction(QStringLiteral("ViewEventLog"), QStringLiteral("View event log"), {},
              QStringLiteral("Show the program's event log"));
}

void TMainForm::buildMenus()
{
    // A null parent puts the menu on the menu bar. Every menu is registered by its name so Menu()
    // can find it.
    auto menu = [this](QMenu* parent, const QString& name, const QString& title) {
        QMenu* m = parent ? parent->addMenu(title) : menuBar()->addMenu(title);
        m->setObjectName(name);
        menus_.insert(name, m);
        return m;
    };
    // A nullptr in the list becomes a separator; any other entry is looked up through Action().
    auto add = [this](QMenu* m, std::initializer_list<const char*> names) {
        for (const char* n : names) {
            if (!n)
                m->addSeparator();
            else
                m->addAction(Action(QLatin1String(n)));
        }
    };
    QMenu* file = menu(nullptr, QStringLiteral("File"), QStringLiteral("&File"));
    add(menu(file, QStringLiteral("New"), QStringLiteral("New")), {"FileNew1", "FileNewJob", "FileNewApptJob"});
    add(file, {"FileOpen1"});
    // The Reopen submenu is left empty here. setUpMRU hands it to the recent-documents list as its
    // parent item.
    menu(file, QStringLiteral("Reopen"), QStringLiteral("Reopen"));
    add(file, {"FileClose1", "CloseAllLabels", "FileSave1", "FileSaveAs1", "FileSaveAll", nullptr, "FilePrint1",
               "PrintPreview"});
    add(menu(file, QStringLiteral("PrinterSetup"), QStringLiteral("Printer Setup")),
        {"PrinterSetup1", "PrinterSetup2", "PrinterSetup3", "PrinterSetup4", "PrinterSetup5"});
    add(file, {"ResizeLabels", "ClearPromptVariables", nullptr, "LoginDetails", "Options", nullptr, "FileExit1"});
    add(menu(nullptr, QStringLiteral("Edit"), QStringLiteral("&Edit")),
        {"EditCut1", "EditCopy1", "EditPaste1", nullptr, "HotKeys"});
    QMenu* window = menu(nullptr, QStringLiteral("Window"), QStringLiteral("&Window"));
    // The Window menu is rebuilt each time it is about to show, so its list matches the open
    // documents. The first call fills it before the menu is ever opened.
    connect(window, &QMenu::aboutToShow, this, &TMainForm::rebuildWindowMenu);
    rebuildWindowMenu();
    add(menu(nullptr, QStringLiteral("Help"), QStringLiteral("&Help")),
        {"About", "ReadUserManual", "CheckForUpdate", "VisitWebsite", "ViewEventLog", nullptr, "InteractiveSupport",
         "RemoteSupport"});

    // The popup is registered as "EditPopup" like the other menus. contextMenuEvent shows it.
    editPopup_ = new QMenu(this);
    editPopup_->setObjectName(QStringLiteral("EditPopup"));
    menus_.insert(QStringLiteral("EditPopup"), editPopup_);
    add(editPopup_, {"FileSave1", "FileSaveAs1", "PrintPreview", "FilePrint1", "EditCut1", "EditCopy1", "EditPaste1",
                     "EditDelete1", "SendToBack", "SelectAll", "Alignment", "Resize", "edHotkey"});
}

// clear() deletes the per-window items, because those are owned by the menu. Cascade, AlwaysOnTop
// and MinimizeToTray are owned by the window, so they survive and are added back.
void TMainForm::rebuildWindowMenu()
{
    QMenu* window = Menu(QStringLiteral("Window"));
    window->clear();
    window->addAction(Action(QStringLiteral("Cascade")));
    window->addAction(Action(QStringLiteral("AlwaysOnTop")));
    window->addAction(Action(QStringLiteral("MinimizeToTray")));
    const QList<DocumentSubWindow*> children = Children();
    if (!children.isEmpty())
        window->addSeparator();
    for (int i = 0; i < children.size(); ++i) {
        // A QPointer guards against the sub-window being destroyed between the menu opening and
        // the click; the click then does nothing.
        QPointer<DocumentSubWindow> w(children[i]);
        // Items are numbered from 1 with a mnemonic: the third child titled "Job1" gives "&3
        // Job1".
        QAction* item = window->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(children[i]->windowTitle()));
        item->setCheckable(true);
        // Only the active sub-window's item is checked.
        item->setChecked(children[i] == mdi_->activeSubWindow());
        connect(item, &QAction::triggered, this, [this, w] {
            if (w)
                documents_->BringToFront(&w->document());
        });
    }
}

void TMainForm::buildToolBar()
{
    // The toolbar is fixed in place and draws its icons at 24×24.
    toolBar_ = addToolBar(QStringLiteral("Toolbar"));
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(24, 24));
    // A nullptr in this list becomes a toolbar separator.
    static const char* const buttons[] = {"FileNew1", "FileNewJob", "FileNewApptJob", "FileOpen1", "FileSave1", "HotKeys", nullptr,
                             "EditCut1", "EditCopy1", "EditPaste1", "EditDelete1", "SendToBack", "AlignToGrid",
                             "SelectAll", "Alignment", "Resize", nullptr, "PrintPreview", "FilePrint1",
                             "ClearPromptVariables", nullptr, "AddText", "AddBarcode", "AddPDF417", "AddGraphic",
                             "AddShape", "AddLine"};
    for (const char* name : buttons) {
        if (!name)
            toolBar_->addSeparator();
        else
            toolBar_->addAction(Action(QLatin1String(name)));
    }
}

void TMainForm::buildPanel()
{
    auto* dock = new QDockWidget(QStringLiteral("Object Properties"), this);
    dock->setObjectName(QStringLiteral("ObjectProperties"));
    // With no dock features, the Object Properties panel cannot be closed, moved or floated.
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    auto* holder = new QWidget(dock);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(4, 4, 4, 4);
    typeLabel_ = new QLabel(QStringLiteral("No Object Selected"), holder);
    typeLabel_->setObjectName(QStringLiteral("ObjectType"));
    layout->addWidget(typeLabel_);
    inspectorHolder_ = new QWidget(holder);
    inspectorHolder_->setObjectName(QStringLiteral("InspectorHolder"));
    inspectorHolder_->setLayout(new QVBoxLayout);
    inspectorHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    // The holder is at least 220 pixels wide. Its stretch of 1 gives it all the height left below
    // the type label.
    inspectorHolder_->setMinimumWidth(220);
    layout->addWidget(inspectorHolder_, 1);
    dock->setWidget(holder);
    addDockWidget(Qt::RightDockWidgetArea, dock);
}

// The hooks always reach the label host. A non-null panel is added to the holder's layout, so a
// second call adds a second panel rather than replacing the first.
void TMainForm::SetInspector(InspectorHooks* hooks, QWidget* panel)
{
    labelHost_->SetInspector(hooks);
    if (panel)
        inspectorHolder_->layout()->addWidget(panel);
}

void TMainForm::SetViewFactory(std::unique_ptr<DocumentViewFactory> factory)
{
    documents_->SetViewFactory(std::move(factory));
}

void TMainForm::buildTray()
{
    // The tray icon is shown as soon as the window is built, not only when the window is minimised
    // to the tray.
    tray_ = new QSystemTrayIcon(StavoraIcon(QStringLiteral("stavora")), this);
    tray_->setToolTip(QStringLiteral("Stavora"));
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName(QStringLiteral("TrayMenu"));
    trayMenu_->setWindowTitle(QStringLiteral("Stavora tray menu")); // never shown; lets tools find the menu
    trayPrint_ = trayMenu_->addMenu(QStringLiteral("Print"));
    trayPrint_->setObjectName(QStringLiteral("TrayPrint"));
    trayMenu_->addAction(QStringLiteral("Show Label editor"), this, &TMainForm::RestoreFromTray);
    trayMenu_->addSeparator();
    trayMenu_->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    tray_->setContextMenu(trayMenu_);
    // A single click or a double click on the icon restores the window. Other activations, such as
    // a context click, leave it alone.
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            RestoreFromTray();
    });
    tray_->show();
}

// The window is hidden only when an icon exists and the system tray is available. Otherwise it is
// minimised, so it is never hidden with no icon to bring it back.
void TMainForm::MinimizeToTray()
{
    if (tray_ && QSystemTrayIcon::isSystemTrayAvailable())
        hide();
    else
        showMinimized();
}

// A minimised window needs showNormal, while a hidden one needs only show. raise and
// activateWindow then bring it to the front and give it focus.
void TMainForm::RestoreFromTray()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void TMainForm::ComeToFront()
{
    RestoreFromTray();
}

// In Qt, changing a visible widget's window flags hides it. The earlier visibility is therefore
// recorded and the window shown again.
void TMainForm::SetAlwaysOnTop(bool on)
{
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        show();
    // A direct call, such as from outside the menu, brings the action's check mark in line with
    // the new state.
    if (QAction* a = Action(QStringLiteral("AlwaysOnTop")); a && a->isChecked() != on)
        a->setChecked(on);
}

void TMainForm::contextMenuEvent(QContextMenuEvent* event)
{
    // The edit popup opens at the click's screen position for right-clicks not handled by a child
    // widget.
    editPopup_->popup(event->globalPos());
}

void TMainForm::runEditCommand(const QString& name)
{
    // With no active sub-window, or one without a view, the command is dropped; UpdateUi still
    // runs.
    DocumentSubWindow* w = documents_->ActiveSubWindow();
    if (w && w->view())
        w->view()->RunCommand(name);
    UpdateUi();
}

// Preview works for every kind. A real print of kind 0 goes through PrintWithData; every other
// kind uses PrintLabel. With no active document nothing happens.
void TMainForm::printActive(bool preview)
{
    TMDILabel* d = ActiveLabelWindow();
    if (!d)
        return;
    if (preview)
        d->PreviewLabel();
    else if (d->Kind() == 0)
        d->PrintWithData();
    else
        d->PrintLabel();
}

void TMainForm::helpCommand(int command)
{
    // The help target is built from the program folder, the support URL, the current user and the
    // practice name found from the local settings file.
    HelpContext context;
    context.progDir = services_.progDir;
    context.supporturl = services_.settings.supporturl;
    context.userName = CurrentUserName();
    context.practice = PracticeName(services_.settings.LocalFileName());
    // What the Windows shell would say in a box of its own, the program says.
    ErrorReporter* errors = &services_.errors;
    // Only the error reporter is captured, not the window. Any failure reason the shell reports
    // goes through RaiseAndReport.
    Shell::Open(HelpTarget(HelpCommand(command), context), this,
                [errors](const QString& reason) { errors->RaiseAndReport(reason); });
}

// Any exception while building the list is swallowed. If the constructor itself throws, mru_ stays
// null and MRU() returns null. Clicking an entry opens the file by its extension, and the entry
// icons come from Image().
void TMainForm::setUpMRU()
{
    try {
        mru_ = new TadpMRU(this);
        mru_->setObjectName(QStringLiteral("adpMRU1"));
        mru_->SetImages([this](int index) { return Image(index); });
        mru_->SetRegistryFile(registryFile_);
        mru_->SetShowFullPath(true);
        mru_->SetRegistryPath(QLatin1String(MRUKey));
        mru_->SetParentMenuItem(Menu(QStringLiteral("Reopen")));
        mru_->SetOnClick([this](TadpMRU*, const QString& fileName) { documents_->OpenByExtension(fileName); });
        labelHost_->SetMRU(mru_);
    } catch (...) {
        // The program runs without the list.
    }
}

// The order matters. The error log is attached before anything else can fail, binding and login
// come before the label classes are registered, and the recent-documents list comes next. The
// printer check comes last, so its exception reaches the caller only after the rest of the window
// is ready.
void TMainForm::FormCreate(const QStringList& arguments, Tlogindlg* loginDialog)
{
    services_.errors.setEventLog(&services_.log);
    labelHost_->EventLog(QStringLiteral("Program opened"));
    // An empty message writes a blank line into the event log after "Program opened".
    labelHost_->EventLog(QString());
    labelHost_->EventLog(QStringLiteral("Progdir = ") + services_.progDir);
    // A copy that is ending binds no further than its splash did.
    if (!endingWithoutClose_)
        labelHost_->WithLog([this] { services_.session.BindAtStartup(); });
    // The login runs only when a dialog is supplied; the session keeps that dialog. Its failures
    // pass through WithLog as well.
    if (loginDialog) {
        services_.session.setLoginDialog(loginDialog);
        labelHost_->WithLog([&] { services_.session.StartupLogin(arguments); });
    }
    RegisterLabelClasses(services_.classes, services_.progDir);
    setUpMRU();
    UpdateUi();
    // The window is fully set up before this throws. A PC with no printers fails FormCreate with
    // this message instead of failing later at print time.
    if (!services_.printer.HasPrinters())
        throw Exception(QStringLiteral("There are no printers installed on this PC"));
}
