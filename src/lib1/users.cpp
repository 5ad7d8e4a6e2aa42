/*
 * Keeps users in the order they were added, with one cursor index shared by every walk. GetUser
 * moves the cursor and clamps it, Nth reads by position without touching it, and GetClinicianName
 * finds a name by walking the cursor from the first user.
 */
#include "lib1/users.h"

void TUsers::Clear()
{
    FUsers.clear();
}

void TUsers::Add(const QString& aUsername, const QString& aFullname)
{
    auto user = std::make_unique<TUser>();
    user->SetUsername(aUsername);
    user->SetFullname(aFullname);
    FUsers.push_back(std::move(user));
}

TUser* TUsers::Nth(int apptindex) const
{
    if (apptindex < 0 || apptindex >= Count())
        return nullptr;
    return FUsers[size_t(apptindex)].get();
}

int TUsers::getcount(int Index) const
{
    // The kind of count is ignored, so both kinds give the list size.
    Q_UNUSED(Index);
    return int(FUsers.size());
}

TUser* TUsers::GetUser(int Index)
{
    switch (Index) {
    case 1: FUserindex = 0; break;
    case 2: ++FUserindex; break;
    case 3: --FUserindex; break;
    case 4:
    case 6:
    case 7: FUserindex = Count() - 1; break;
    default: break;
    }
    // With 3 users, Next at index 2 steps to 3 and is clamped back to 2, returning the last user
    // again. With no users the index goes to -1, then to 0, and Nth(0) gives nullptr.
    if (FUserindex >= Count())
        FUserindex = Count() - 1;
    if (FUserindex < 0)
        FUserindex = 0;
    return Nth(FUserindex);
}

QString TUsers::GetClinicianName(const QString& username)
{
    for (TUser* user = First(); user; user = Next()) {
        if (user->Username() == username)
            return user->Fullname();
        // Next at the end repeats the last user instead of giving nullptr, so without this check
        // the loop would never end.
        if (Islast())
            break;
    }
    return QString();
}
