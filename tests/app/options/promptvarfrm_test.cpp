// The prompt-value editor: which buttons may be used, and what each does.
#include "app/options/promptvarfrm.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Buttons {
    bool del, up, down;
    bool operator==(const Buttons&) const = default;
};

Buttons state(const Tpromptvarfrm& f)
{
    return {f.BitBtn4->isEnabled(), f.BitBtn5->isEnabled(), f.BitBtn6->isEnabled()};
}

// Clicks the centre of the row's rectangle on the viewport, so the form sees a real mouse
// selection rather than a current row set from code.
void clickRow(Tpromptvarfrm& f, int row)
{
    const QRect r = f.ListBox1->visualItemRect(f.ListBox1->item(row));
    QTest::mouseClick(f.ListBox1->viewport(), Qt::LeftButton, {}, r.center());
}

TEST(PromptValueEditor, ButtonsFollowTheChoice)
{
    Tpromptvarfrm f;
    f.setItems({"a", "b", "c"});
    f.show();
    EXPECT_EQ(state(f), (Buttons{false, false, false})) << "nothing chosen";
    const struct {
        int row;
        Buttons expected;
    } cases[] = {{0, {true, false, true}}, {1, {true, true, true}}, {2, {true, true, false}}};
    for (const auto& c : cases) {
        clickRow(f, c.row);
        EXPECT_EQ(state(f), c.expected) << "row " << c.row;
    }
    // With a single value both moves are off, yet Delete stays on.
    Tpromptvarfrm one;
    one.setItems({"only"});
    one.show();
    clickRow(one, 0);
    EXPECT_EQ(state(one), (Buttons{true, false, false}));
}

TEST(PromptValueEditor, MovesDeletesAndAdds)
{
    QStringList answers{QStringLiteral("new"), QString()};
    // Each question takes the next answer in turn: "new" first, then an empty string, as a
    // cancelled question gives.
    Tpromptvarfrm f(nullptr, [&answers] { return answers.takeFirst(); });
    f.setItems({"a", "b", "c"});
    f.show();

    clickRow(f, 1);
    // Row 1 ("b") is chosen, and BitBtn5 moves it up to row 0.
    QTest::mouseClick(f.BitBtn5, Qt::LeftButton);
    EXPECT_EQ(f.items(), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(f.ListBox1->currentRow(), 0) << "the moved value stays chosen";
    EXPECT_EQ(state(f), (Buttons{true, false, true}));

    // Two moves down carry "b" from row 0 to row 2, giving a, b, c and then a, c, b.
    QTest::mouseClick(f.BitBtn6, Qt::LeftButton);
    QTest::mouseClick(f.BitBtn6, Qt::LeftButton);
    EXPECT_EQ(f.items(), (QStringList{"a", "c", "b"}));
    EXPECT_EQ(state(f), (Buttons{true, true, false}));

    // BitBtn4 removes the chosen "b", which is on the last row.
    QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
    EXPECT_EQ(f.items(), (QStringList{"a", "c"}));
    EXPECT_EQ(state(f), (Buttons{false, false, false})) << "nothing chosen after Delete";

    // Add appends the answer; a cancelled question appends an empty value.
    QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
    QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(f.items(), (QStringList{"a", "c", "new", ""}));
}

} // namespace
