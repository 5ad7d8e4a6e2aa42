/*
 * Checks that ComObject<IFirst, ISecond> gives one object two interfaces that share a single
 * reference count. A new object starts with no references, each interface pointer handed out adds
 * one, and the last release destroys it. It also checks that IUnknown has the same identity
 * whichever interface is asked, the codes QueryInterface returns when it refuses, and the
 * server-wide object count, which rises on construction and falls on destruction.
 */
#include "platform/com/comobject.h"
#include "platform/com/comptr.h"

#include <gtest/gtest.h>

namespace {

constexpr IID IID_IFirst = GUID::literal("{11111111-2222-3333-4444-555555555555}");
constexpr IID IID_ISecond = GUID::literal("{66666666-7777-8888-9999-AAAAAAAAAAAA}");
constexpr IID IID_IThird = GUID::literal("{BBBBBBBB-CCCC-DDDD-EEEE-FFFFFFFFFFFF}");

class IFirst : public IUnknown {
public:
    static constexpr const IID& iid = IID_IFirst;
    virtual int first() = 0;

protected:
    // The destructor is protected, so code that holds only an interface pointer cannot delete
    // through it and has to release it instead.
    ~IFirst() = default;
};

class ISecond : public IUnknown {
public:
    static constexpr const IID& iid = IID_ISecond;
    virtual int second() = 0;

protected:
    ~ISecond() = default;
};

// Both never implements this interface, so asking Both for it shows how a refusal looks.
class IThird : public IUnknown {
public:
    static constexpr const IID& iid = IID_IThird;

protected:
    ~IThird() = default;
};

class Both final : public ComObject<IFirst, ISecond> {
public:
    explicit Both(bool* destroyed) : destroyed_(destroyed) {}
    ~Both() override { *destroyed_ = true; }
    int first() override { return 1; }
    int second() override { return 2; }

private:
    bool* destroyed_;
};

TEST(ComObject, InterfacesShareOneCountAndTheLastReleaseFreesTheObject)
{
    bool destroyed = false;
    const long before = ComServer::objectCount();
    auto* raw = new Both(&destroyed);
    EXPECT_EQ(ComServer::objectCount(), before + 1);

    ComPtr<IFirst> first;
    ASSERT_EQ(raw->QueryInterface(IID_IFirst, first.put()), S_OK);
    ComPtr<ISecond> second = first.as<ISecond>();
    ASSERT_TRUE(second);
    EXPECT_EQ(first->first(), 1);
    EXPECT_EQ(second->second(), 2);

    // Identity: IUnknown is the same pointer whichever interface is asked.
    ComPtr<IUnknown> u1 = first.as<IUnknown>(), u2 = second.as<IUnknown>();
    EXPECT_EQ(u1.get(), u2.get());
    // The count is 4 because first's query, the as<ISecond>() call and each of the two IUnknown
    // pointers add one reference each.
    EXPECT_EQ(raw->refCount(), 4u);

    // A refused interface leaves the out-parameter empty and the count alone.
    void* third = reinterpret_cast<void*>(1);
    EXPECT_EQ(raw->QueryInterface(IID_IThird, &third), E_NOINTERFACE);
    EXPECT_EQ(third, nullptr);
    EXPECT_EQ(raw->QueryInterface(IID_IFirst, nullptr), E_POINTER);
    EXPECT_EQ(raw->refCount(), 4u);

    u1.reset();
    u2.reset();
    first.reset();
    // Three of the four references are gone, and the one held by second still keeps the object
    // alive.
    EXPECT_FALSE(destroyed);
    second.reset();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(ComServer::objectCount(), before);
}

} // namespace
