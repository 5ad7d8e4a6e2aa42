#pragma once
// System-wide hot keys: key combinations registered under ids that reach
// this program whichever program has the focus. A registration names the
// key by its virtual-key code and the modifiers by the MOD_* flags of
// platform/keys.h; a press arrives as the signal hotKey with the id, the
// flags and the key, on the user-interface thread.
//
// Backends: the X display (createX11HotKeyService) and one in memory for
// tests (MemoryHotKeyService). A program without a display gets one that
// refuses every registration (createDefaultHotKeyService), so that its keys
// are listed but never fire, as with keys another program holds.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class HotKeyService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~HotKeyService() override;

    // False when the system refuses: another program holds the combination,
    // the keyboard has no such key, or the id is taken. lastError() says why.
    virtual bool RegisterHotKey(int id, unsigned modifiers, quint16 key) = 0;
    // False when nothing is registered under the id.
    virtual bool UnregisterHotKey(int id) = 0;
    // Drops the presses that have reached the program but not been delivered.
    virtual void FlushPending() = 0;

    // Why the last refused registration was refused.
    QString lastError() const { return lastError_; }

signals:
    void hotKey(int id, unsigned modifiers, quint16 key);

protected:
    void setLastError(const QString& text) { lastError_ = text; }

private:
    QString lastError_;
};

// The grabs on the named X display ($DISPLAY when empty), through a
// connection of its own; nullptr when no display answers.
std::unique_ptr<HotKeyService> createX11HotKeyService(const QByteArray& displayName = {});
// The X display's service, or one that refuses everything.
std::unique_ptr<HotKeyService> createDefaultHotKeyService();

// Registrations kept in memory; tests press keys with press().
class MemoryHotKeyService : public HotKeyService {
    Q_OBJECT
public:
    struct Registration {
        unsigned modifiers = 0;
        quint16 key = 0;
        bool operator==(const Registration&) const = default;
    };

    using HotKeyService::HotKeyService;

    bool RegisterHotKey(int id, unsigned modifiers, quint16 key) override;
    bool UnregisterHotKey(int id) override;
    void FlushPending() override;

    // A combination that "another program" holds: registering it fails.
    void holdElsewhere(unsigned modifiers, quint16 key) { heldElsewhere_.append({modifiers, key}); }
    // Refuse everything (a program without a display).
    void refuseAll(bool refuse) { refuseAll_ = refuse; }

    // A press of the combination: when it is registered, hotKey fires with
    // its id, at once (queued: false) or from the event loop (queued: true).
    // False when nothing is registered for it.
    bool press(unsigned modifiers, quint16 key, bool queued = false);

    const QMap<int, Registration>& registered() const { return registered_; }
    bool isRegistered(unsigned modifiers, quint16 key) const;
    int registerCalls() const { return registerCalls_; }
    int unregisterCalls() const { return unregisterCalls_; }
    int flushes() const { return flushes_; }

private:
    QMap<int, Registration> registered_;
    QList<Registration> heldElsewhere_;
    bool refuseAll_ = false;
    int registerCalls_ = 0;
    int unregisterCalls_ = 0;
    int flushes_ = 0;
    // Bumped by FlushPending: queued presses from before it are dropped.
    quint64 generation_ = 0;
};
