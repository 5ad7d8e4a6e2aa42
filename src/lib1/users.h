#pragma once
// The clinical system's users, by which the SystmOne bridge names clinicians.

#include <QString>

#include <memory>
#include <vector>

class TUser {
public:
    const QString& Fullname() const { return FFullname; }
    void SetFullname(const QString& v) { FFullname = v; }
    const QString& Username() const { return FUserName; }
    void SetUsername(const QString& v) { FUserName = v; }

private:
    QString FFullname;
    QString FUserName;
};

class TUsers {
public:
    TUsers() = default;
    TUsers(const TUsers&) = delete;
    TUsers& operator=(const TUsers&) = delete;

    // Frees every user; the cursor stays where it was.
    void Clear();
    void Add(const QString& aUsername, const QString& aFullname);
    // The user at a 0-based position; nullptr outside the list.
    TUser* Nth(int apptindex) const;

    // 1: number of users; 2: the same (users are never disabled).
    int getcount(int Index) const;
    int Count() const { return getcount(1); }
    int EnabledCount() const { return getcount(2); }

    // Cursor steps 1 First, 2 Next, 3 Prior, 4 Last, 5 Current, 6 Nextenabled,
    // 7 Firstenabled (6 and 7 go to the last user); the cursor is clamped to
    // the list after the step. nullptr when the list is empty.
    TUser* GetUser(int Index);
    TUser* First() { return GetUser(1); }
    TUser* Next() { return GetUser(2); }
    TUser* Prior() { return GetUser(3); }
    TUser* Last() { return GetUser(4); }
    TUser* Current() { return GetUser(5); }
    TUser* Nextenabled() { return GetUser(6); }
    TUser* Firstenabled() { return GetUser(7); }

    bool GetIslast() const { return Count() == FUserindex + 1; }
    bool Islast() const { return GetIslast(); }

    // The full name of the first user with exactly this user name; empty when
    // none. Walks with the cursor, which it leaves where the walk ended.
    QString GetClinicianName(const QString& username);

private:
    std::vector<std::unique_ptr<TUser>> FUsers;
    int FUserindex = 0;
};
