#pragma once
// The global hot-key component: a collection of key combinations that are
// registered with the system's hot-key service all together or not at all,
// and an event for each press, whichever program has the focus. It knows
// nothing of labels or files.
//
// Ids come from a counter that is never wound back, so an id is never reused
// within a run. While the component is active every item is meant to be
// registered under its id.

#include "platform/keys.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class HotKeyService;
class TCustomHotKeys;

// Sender, key (virtual-key code) and shift state of a hot key.
using THotKeyEvent = std::function<void(QObject* sender, quint16 key, ShiftState shift)>;

class TKeyData : public QObject {
    Q_OBJECT
    Q_PROPERTY(int ShortCut READ ShortCut WRITE SetShortCut)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)

public:
    int id = 0;
    quint16 Key = 0;
    ShiftState Shift;
    THotKeyEvent OnHotKey;

    // Composed from Key and Shift; writing splits the value back.
    int ShortCut() const { return ::ShortCut(Key, Shift); }
    void SetShortCut(int value);
    // Kept and streamed; registration does not look at it.
    bool Active() const { return active_; }
    void SetActive(bool value) { active_ = value; }

private:
    bool active_ = false;
};

class THotKeyCollection {
public:
    explicit THotKeyCollection(TCustomHotKeys& owner) : owner_(owner) {}

    TCustomHotKeys* Owner() const { return &owner_; }
    int Count() const { return int(items_.size()); }
    TKeyData* Items(int index) const { return items_.at(size_t(index)).get(); }
    TKeyData* Add();
    void Delete(int index);
    void Clear() { items_.clear(); }

private:
    TCustomHotKeys& owner_;
    std::vector<std::unique_ptr<TKeyData>> items_;
};

class TCustomHotKeys : public QObject {
    Q_OBJECT
public:
    // The service to register with; without one the program's default
    // (the X display, or one that refuses everything) is made and owned.
    explicit TCustomHotKeys(HotKeyService* service = nullptr, QObject* parent = nullptr);
    ~TCustomHotKeys() override;

    THotKeyCollection& Keys() { return keys_; }
    const THotKeyCollection& Keys() const { return keys_; }
    HotKeyService& Service() const { return *service_; }
    bool Active() const { return active_; }

    // -1 when the combination is in the collection already; else the new
    // item's id. Registers nothing and fires nothing.
    int AddKey(quint16 key, ShiftState shift);
    int FindKeyId(quint16 key, ShiftState shift) const;
    int FindKeyIndex(quint16 key, ShiftState shift) const;
    // Frees the item; unregisters nothing.
    void DeleteKey(quint16 key, ShiftState shift);

    static unsigned ShiftToMod(ShiftState shift);
    static ShiftState ModToShift(unsigned modifiers);

    void SetActive(bool value);
    // False when the combination is in the collection already; when active,
    // whether the system took it (the item stays either way); else true.
    bool AddHotKey(quint16 key, ShiftState shift);
    bool AddShortCut(TShortCut shortCut);
    // False when the combination is not in the collection; else whether the
    // system released it (false while inactive). The item goes either way.
    bool RemoveHotKey(quint16 key, ShiftState shift);
    bool RemoveShortCut(TShortCut shortCut);
    // Empties the collection; when active, every id is released first and
    // the component stays active.
    void ClearHotKeys();
    void UnregisterAll();
    // Registers every item, not looking at the results (see
    // registrationRefused), and marks the component active.
    void RegisterAll();

    virtual void DoHotKey(quint16 key, ShiftState shift);
    virtual void Change();
    // After reading from a stream: every item gets a fresh id, then Change.
    void Loaded();

    THotKeyEvent OnHotKey;
    std::function<void(QObject* sender)> OnChange;

signals:
    // The system refused a combination (another program holds it, or the
    // keyboard has no such key): said so that the program can log it.
    void registrationRefused(quint16 key, ShiftState shift, const QString& reason);

private:
    bool registerItem(const TKeyData& item);
    // The system's press: the item is found by its key and shift state.
    void hostHotKey(int id, unsigned modifiers, quint16 key);

    THotKeyCollection keys_;
    std::unique_ptr<HotKeyService> ownService_;
    HotKeyService* service_;
    int counter_ = 0;
    bool active_ = false;
    bool destroying_ = false;
};

class THotKeys : public TCustomHotKeys {
    Q_OBJECT
public:
    using TCustomHotKeys::TCustomHotKeys;
};
