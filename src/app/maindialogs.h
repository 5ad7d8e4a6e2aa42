#pragma once
// The main window's own questions to the user: file dialogs, the save
// question of a closing window, the text editor and error messages. The
// program answers them with Qt's dialogs; tests script them.

#include <QString>
#include <QStringList>

class QWidget;

class MainDialogs {
public:
    enum class Answer { Yes, No, Cancel };
    virtual ~MainDialogs() = default;

    // filter in the "Description|*.ext|..." form; false when cancelled.
    virtual bool OpenFile(QString& fileName, const QString& defaultExt, const QString& filter,
                          const QString& folder) = 0;
    // Asks before overwriting an existing file. Starts in `folder` unless
    // the name already has a folder of its own.
    virtual bool SaveFile(QString& fileName, const QString& defaultExt, const QString& filter,
                          const QString& folder) = 0;
    virtual Answer AskYesNoCancel(const QString& message) = 0;
    virtual bool EditText(QStringList& lines) = 0;
    virtual void ShowError(const QString& message) = 0;
};

// Qt's dialogs over a parent window.
class QtMainDialogs : public MainDialogs {
public:
    explicit QtMainDialogs(QWidget* parent) : parent_(parent) {}
    bool OpenFile(QString& fileName, const QString& defaultExt, const QString& filter,
                  const QString& folder) override;
    bool SaveFile(QString& fileName, const QString& defaultExt, const QString& filter,
                  const QString& folder) override;
    Answer AskYesNoCancel(const QString& message) override;
    bool EditText(QStringList& lines) override;
    void ShowError(const QString& message) override;

private:
    QWidget* parent_;
};

// "Labels (*.lbl)|*.lbl|All Files (*.*)|*.*" as Qt's "Labels (*.lbl);;All Files (*.*)".
QString QtFilter(const QString& vclFilter);
// A name without an extension gets the default one.
QString WithDefaultExtension(const QString& fileName, const QString& defaultExt);
