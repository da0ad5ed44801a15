/*
 * Turns the pages of a five-leaf Book and reads back the scale and depth of its leaves, which of
 * them hold content, and the calls made along the way. A leaf's horizontal scale tells its side, 1
 * unturned and -1 turned, and its depth the order in the stack, lower z being nearer. OnPage jumps
 * without a flip or calls, while OnNext and OnPrevious start a flip that needs frames to end. The
 * last fixture checks a progress meter, whose marks are read through their animators.
 */
#include "engine/anim/Animator.h"
#include "engine/scene/Transform.h"
#include "support/SceneTestSupport.h"
#include "ui/Book.h"
#include "ui/Page.h"
#include "ui/RapeseedProgress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{

using ::testing::ElementsAre;

class BookTest : public Testing::SceneTest
{
protected:
    BookTest() : SceneTest("book") {}

    // Loading is done here and not in the constructor because ASSERT_NE returns from the function
    // it stands in, which a constructor does not allow.
    void SetUp() override
    {
        Load("Book");
        book = Object("Book")->GetComponent<Oskelle::Book>();
        ASSERT_NE(book, nullptr);
        Frames(1);
    }

    /// The leaves whose front holds content (content being removed counts as gone).
    std::vector<int> Loaded() const
    {
        std::vector<int> loaded;
        for (int i = 0; i < static_cast<int>(book->pageList.size()); ++i)
        {
            Engine::GameObject* front = book->pageList[std::size_t(i)]->GetComponent<Oskelle::Page>()->front.Get();
            // Destroyed children can stay in the list until their removal is carried out, hence
            // the pending check. One live child is enough, and the break keeps a leaf from being
            // listed twice.
            for (std::size_t k = 0; k < front->childCount(); ++k)
                if (!front->GetChild(k)->IsDestroyPending())
                {
                    loaded.push_back(i);
                    break;
                }
        }
        return loaded;
    }
    Engine::Transform& Leaf(int i) const { return book->pageList[std::size_t(i)]->transform(); }
    /// Frames enough for a flip of 0.2 s at 0.02 s a frame to end.
    void Flip() { Frames(13); }

    Oskelle::Book* book = nullptr;
};

TEST_F(BookTest, LeavesAreBuiltFromTheTemplateAndOnlyTheNearOnesHoldContent)
{
    ASSERT_EQ(book->pageList.size(), 5u);
    EXPECT_EQ(book->pageList[3]->name(), "Paper3") << "named like its content";
    EXPECT_EQ(book->pageList[0]->GetComponent<Oskelle::Page>()->book.Get(), book);
    EXPECT_THAT(Loaded(), ElementsAre(0, 1));
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Leaf(i).localScale().x, 1);
        // Leaf 0 gets -50 and leaf 4 gets -10.
        EXPECT_EQ(Leaf(i).localPosition().z, 10.0f * i - 50) << "the open leaf nearest";
    }
    EXPECT_THAT(Testing::Calls(), ElementsAre("book:Say created", "book:Say enabled"));

    book->OnPage(4);
    Frames(1);
    EXPECT_THAT(Loaded(), ElementsAre(3, 4)) << "far pages are emptied";
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Leaf(i).localScale().x, -1);
        // Leaf 3, turned last, gets -30 and lies in front of leaf 0 at 0.
        EXPECT_EQ(Leaf(i).localPosition().z, -10.0f * i) << "the last turned leaf nearest";
    }
    EXPECT_EQ(book->pageList[0]->GetComponent<Oskelle::Page>()->front->activeSelf(), false);
    EXPECT_EQ(book->pageList[0]->GetComponent<Oskelle::Page>()->back->activeSelf(), true);
}

TEST_F(BookTest, AFlipForwardAnimatesTheLeafOverAndLoadsTheNextPage)
{
    Testing::Calls().clear();
    book->OnNext();
    EXPECT_EQ(book->GetPageId(), 1) << "the index moves as the flip starts";
    EXPECT_TRUE(book->isFlipping());
    EXPECT_THAT(Testing::Calls(), ElementsAre("book:Say began"));
    // Three frames are 0.06 s of the 0.2 s flip, still in its first half, where the leaf narrows
    // from 1 towards 0 before it opens out on the other side.
    Frames(3);
    const float x = Leaf(0).localScale().x;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 1) << "half way to its edge";
    EXPECT_EQ(Leaf(0).localPosition().z, -50);
    Flip();
    EXPECT_FALSE(book->isFlipping());
    EXPECT_EQ(Leaf(0).localScale().x, -1);
    EXPECT_EQ(Leaf(0).localPosition().z, 50) << "its depth is turned over with it";
    // Page 1 is open now, so its neighbours on both sides hold content as well.
    EXPECT_THAT(Loaded(), ElementsAre(0, 1, 2));
    EXPECT_THAT(Testing::Calls(), ElementsAre("book:Say began", "book:Say end", "book:Say open", "book:Say page1"));
}

TEST_F(BookTest, AFlipBackClosesTheBookAtTheFirstLeaf)
{
    book->OnNext();
    Flip();
    Testing::Calls().clear();
    book->OnPrevious();
    EXPECT_EQ(book->GetPageId(), 0);
    Flip();
    EXPECT_EQ(Leaf(0).localScale().x, 1);
    EXPECT_THAT(Testing::Calls(), ElementsAre("book:Say began", "book:Say end", "book:Say closed", "book:Say page0"));
}

TEST_F(BookTest, NoFlipPastEitherEnd)
{
    Testing::Calls().clear();
    book->OnPrevious();
    EXPECT_EQ(book->GetPageId(), 0);
    book->OnPage(4);
    book->OnNext();
    Flip();
    EXPECT_EQ(book->GetPageId(), 4);
    EXPECT_TRUE(Testing::Calls().empty()) << "no flip began";
}

TEST_F(BookTest, PageFlipFollowsItsSide)
{
    book->pageList[0]->GetComponent<Oskelle::Page>()->OnFlip();
    Flip();
    EXPECT_EQ(book->GetPageId(), 1);
    book->pageList[0]->GetComponent<Oskelle::Page>()->OnFlip();
    Flip();
    EXPECT_EQ(book->GetPageId(), 0) << "a turned leaf flips back";
}

class RapeseedMeterTest : public Testing::SceneTest
{
protected:
    RapeseedMeterTest() : SceneTest("book") {}
    int EventId(int mark) { return Object("Meter/Mark" + std::to_string(mark))->GetComponent<Engine::Animator>()->GetInteger("EventId"); }
};

TEST_F(RapeseedMeterTest, TheNewestMarkPopsTheEarlierStayLitAndEveryRedrawCompletes)
{
    Load("Meter");
    Frames(1);
    auto* meter = Object("Meter")->GetComponent<Oskelle::RapeseedProgress>();
    meter->AssignProgress(3);
    EXPECT_TRUE(Object("Meter/Shown") != nullptr);
    std::vector<int> ids;
    for (int i = 0; i < 10; ++i)
        ids.push_back(EventId(i));
    // With a progress of 3, mark 2 is the newest and gets 1, marks 0 and 1 get 2, and those from 3
    // on get 0.
    EXPECT_THAT(ids, ElementsAre(2, 2, 1, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(Testing::Calls(), ElementsAre("meter:Say complete"));

    meter->AddProgress(20);
    EXPECT_EQ(meter->value, 10) << "limited to max";
    meter->AssignProgress(-4);
    EXPECT_EQ(meter->value, 0);
    meter->Reset(4);
    EXPECT_EQ(meter->max, 4);
    EXPECT_FALSE(Object("Meter/Mark3") == nullptr);
    EXPECT_TRUE(world.scenes().activeScene()->Find("Meter/Mark4") &&
                !world.scenes().activeScene()->Find("Meter/Mark4")->activeSelf())
        << "marks from max on are hidden";
    // The list was not cleared, so it holds one complete call for each redraw: two assignments,
    // the addition and the reset.
    EXPECT_EQ(Testing::Calls().size(), 4u);
}

} // namespace
