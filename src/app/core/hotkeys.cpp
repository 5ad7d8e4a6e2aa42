/*
 * Keeps hot-key items in a THotKeyCollection owned by TCustomHotKeys and registers them with a
 * HotKeyService under ids from a counter. An item is registered on its own in AddHotKey while the
 * component is active, or together with the others in RegisterAll; UnregisterAll and ClearHotKeys
 * release them. A press comes from the service's hotKey signal into hostHotKey, which finds the
 * item by key and shift state and passes the press to DoHotKey. DoHotKey runs the item's handler
 * and then the component's.
 */
#include "app/core/hotkeys.h"

#include "platform/desktop/hotkey_service.h"

void TKeyData::SetShortCut(int value)
{
    // Splits the combined value into Key and Shift; id is left alone.
    ShortCutToKey(TShortCut(value), Key, Shift);
}

TKeyData* THotKeyCollection::Add()
{
    // Each item sits in its own unique_ptr, so a returned pointer stays valid as the vector grows,
    // until Delete or Clear frees it.
    items_.push_back(std::make_unique<TKeyData>());
    return items_.back().get();
}

void THotKeyCollection::Delete(int index)
{
    // index must be in range; erasing frees the item and shifts the later ones down by one.
    items_.erase(items_.begin() + index);
}

TCustomHotKeys::TCustomHotKeys(HotKeyService* service, QObject* parent) : QObject(parent), keys_(*this)
{
    if (!service) {
        ownService_ = createDefaultHotKeyService();
        // ownService_ keeps the default service alive as long as the component; service_ is the
        // one used either way.
        service = ownService_.get();
    }
    service_ = service;
    connect(service_, &HotKeyService::hotKey, this, &TCustomHotKeys::hostHotKey);
}

TCustomHotKeys::~TCustomHotKeys()
{
    destroying_ = true;
    // Disconnected first, so no press reaches hostHotKey while the items are being freed.
    disconnect(service_, nullptr, this, nullptr);
    // The keys are not released one by one: an owned service's connection
    // takes them with it; a borrowed one is its owner's to clean up.
    keys_.Clear();
}

int TCustomHotKeys::AddKey(quint16 key, ShiftState shift)
{
    if (FindKeyIndex(key, shift) >= 0)
        return -1;
    TKeyData* item = keys_.Add();
    // Pre-increment: the first id is 1, so no item ever gets id 0.
    item->id = ++counter_;
    item->Key = key;
    item->Shift = shift;
    return item->id;
}

int TCustomHotKeys::FindKeyIndex(quint16 key, ShiftState shift) const
{
    for (int i = 0; i < keys_.Count(); ++i)
        if (keys_.Items(i)->Key == key && keys_.Items(i)->Shift == shift)
            return i;
    return -1;
}

int TCustomHotKeys::FindKeyId(quint16 key, ShiftState shift) const
{
    const int index = FindKeyIndex(key, shift);
    return index < 0 ? -1 : keys_.Items(index)->id;
}

void TCustomHotKeys::DeleteKey(quint16 key, ShiftState shift)
{
    const int index = FindKeyIndex(key, shift);
    if (index >= 0)
        keys_.Delete(index);
}

unsigned TCustomHotKeys::ShiftToMod(ShiftState shift)
{
    unsigned mod = 0;
    // Example: Ctrl+Shift gives MOD_CONTROL|MOD_SHIFT; a ShiftState bit with no flag here is
    // dropped.
    if (shift & ShiftKey::Alt)
        mod |= MOD_ALT;
    if (shift & ShiftKey::Ctrl)
        mod |= MOD_CONTROL;
    if (shift & ShiftKey::Shift)
        mod |= MOD_SHIFT;
    return mod;
}

ShiftState TCustomHotKeys::ModToShift(unsigned modifiers)
{
    ShiftState shift;
    if (modifiers & MOD_ALT)
        shift |= ShiftKey::Alt;
    if (modifiers & MOD_CONTROL)
        shift |= ShiftKey::Ctrl;
    if (modifiers & MOD_SHIFT)
        shift |= ShiftKey::Shift;
    return shift;
}

bool TCustomHotKeys::registerItem(const TKeyData& item)
{
    if (service_->RegisterHotKey(item.id, ShiftToMod(item.Shift), item.Key))
        return true;
    // The refusal is only signalled; the item stays in the collection.
    emit registrationRefused(item.Key, item.Shift, service_->lastError());
    return false;
}

void TCustomHotKeys::SetActive(bool value)
{
    if (active_ == value)
        return;
    if (value)
        RegisterAll();
    else
        UnregisterAll();
    active_ = value;
}

bool TCustomHotKeys::AddHotKey(quint16 key, ShiftState shift)
{
    const int id = AddKey(key, shift);
    if (id < 0)
        return false;
    bool result = true;
    // AddKey returns the id, not the index, so the new item is found again by its combination.
    if (active_)
        result = registerItem(*keys_.Items(FindKeyIndex(key, shift)));
    Change();
    return result;
}

bool TCustomHotKeys::AddShortCut(TShortCut shortCut)
{
    quint16 key = 0;
    ShiftState shift;
    ShortCutToKey(shortCut, key, shift);
    return AddHotKey(key, shift);
}

bool TCustomHotKeys::RemoveHotKey(quint16 key, ShiftState shift)
{
    const int id = FindKeyId(key, shift);
    if (id < 0)
        return false;
    // The service is asked to release the id whatever the active state, and the item is deleted
    // whatever the service answers.
    const bool result = service_->UnregisterHotKey(id);
    DeleteKey(key, shift);
    Change();
    return result;
}

bool TCustomHotKeys::RemoveShortCut(TShortCut shortCut)
{
    quint16 key = 0;
    ShiftState shift;
    ShortCutToKey(shortCut, key, shift);
    return RemoveHotKey(key, shift);
}

void TCustomHotKeys::ClearHotKeys()
{
    if (active_)
        for (int i = 0; i < keys_.Count(); ++i)
            service_->UnregisterHotKey(keys_.Items(i)->id);
    keys_.Clear();
    // No OnChange is fired while the component is being destroyed.
    if (!destroying_)
        Change();
}

void TCustomHotKeys::UnregisterAll()
{
    if (!active_)
        return;
    active_ = false;
    for (int i = 0; i < keys_.Count(); ++i)
        service_->UnregisterHotKey(keys_.Items(i)->id);
}

void TCustomHotKeys::RegisterAll()
{
    if (active_)
        return;
    for (int i = 0; i < keys_.Count(); ++i)
        registerItem(*keys_.Items(i));
    active_ = true;
}

void TCustomHotKeys::DoHotKey(quint16 key, ShiftState shift)
{
    const int index = FindKeyIndex(key, shift);
    if (index >= 0) {
        TKeyData* item = keys_.Items(index);
        if (item->OnHotKey)
            item->OnHotKey(item, key, shift);
    }
    // The component's handler runs for every press, matched or not, after the item's own handler.
    if (OnHotKey)
        OnHotKey(this, key, shift);
}

void TCustomHotKeys::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomHotKeys::Loaded()
{
    for (int i = 0; i < keys_.Count(); ++i)
        keys_.Items(i)->id = ++counter_;
    Change();
}

void TCustomHotKeys::hostHotKey(int /*id*/, unsigned modifiers, quint16 key)
{
    // The item is found again by its combination, not by the id.
    DoHotKey(key, ModToShift(modifiers));
}
