/*
 * Tests PropertiesSaver, which keeps named snapshots of objects, transforms, components and
 * renderers and restores them. Load applies a snapshot and also fills the saver's working lists
 * with what it covers; Add and Save record the current values of what those lists hold and then
 * empty them. This link between restoring and recording is why the order of calls within a test
 * matters. The tests judge a restore by the state of the scene, the recorded calls and the exact
 * list of logged errors.
 */
#include "saving/PropertiesSaver.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/SceneTestSupport.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Engine::Log;
using Engine::Vector3;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

/// The scene SaverRoom: the savers of Room, Hall and Locked and the objects their snapshots cover.
class PropertiesSaverTest : public Testing::SceneTest
{
protected:
    PropertiesSaverTest() : SceneTest("binding")
    {
        Load("SaverRoom");
        window = Object("Room/Window");
        // Loading the scene may leave calls and messages of its own, and the tests compare the
        // complete lists.
        Calls().clear();
        log.Clear();
    }

    PropertiesSaver& SaverOn(const std::string& object) { return *Object(object)->GetComponent<PropertiesSaver>(); }
    PropertiesSaver& Room() { return SaverOn("Room"); }
    /// Found once: snapshots move it.
    Engine::GameObject& Window() { return *window; }
    Testing::Recorder& WindowRecorder() { return *Window().GetComponent<Testing::Recorder>(); }
    Engine::SpriteRenderer& Sign() { return *Object("Sign")->GetComponent<Engine::SpriteRenderer>(); }
    Engine::SpriteShapeRenderer& Blob() { return *Object("Blob")->GetComponent<Engine::SpriteShapeRenderer>(); }
    Engine::SpriteMask& Cutout() { return *Object("Cutout")->GetComponent<Engine::SpriteMask>(); }

    Engine::Ref<Engine::GameObject> window;
};

// The part before the dot is the group: "TASK.open" is "open" in TASK, while "open" and ".open"
// both mean the empty group. "TASK" alone is read as a name, so it finds nothing (-1), as does
// "quiet", which exists only in the group look.
TEST_F(PropertiesSaverTest, APathWithAGroupFindsOnlyThatGroupAndANameOnlyTheEmptyGroup)
{
    EXPECT_EQ(Room().GetIndexByPath("TASK.open"), 0);
    EXPECT_EQ(Room().GetIndexByPath("open"), 1);
    EXPECT_EQ(Room().GetIndexByPath(".open"), 1);
    EXPECT_EQ(Room().GetIndexByPath("TASK"), -1);
    // The result points into saverList itself and is not a copy.
    EXPECT_EQ(Room().GetSaverByPath("look.quiet"), &Room().saverList[4]);
    EXPECT_EQ(Room().GetSaverByPath("quiet"), nullptr);

    // Two snapshots are named open. The one in TASK switches the door on, the one in the empty
    // group switches the window off, so each object shows which of them was restored.
    Room().Load("TASK.open");
    EXPECT_TRUE(Object("Room/Door")->activeSelf());
    EXPECT_TRUE(Window().activeSelf()) << "the snapshot open of the empty group was not restored";
    Room().Load("open");
    EXPECT_FALSE(Window().activeSelf());
    EXPECT_TRUE(log.Texts(Log::Level::Error).empty());
}

// Three ways to miss: a path with two dots, a name that does not exist and an index outside the
// list. The first logs twice, once when the path is split and once when no snapshot is found for
// it.
TEST_F(PropertiesSaverTest, APathThatNamesNoSnapshotIsLoggedAndRestoresNothing)
{
    Room().Load("a.b.c");
    Room().Load("missing");
    Room().Load(99);
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ElementsAre("Invalid saver path: a.b.c", "Room Saver: a.b.c is not existed",
                            "Room Saver: missing is not existed", "Invalid saver index"));
    EXPECT_FALSE(Object("Room/Door")->activeSelf());
    EXPECT_TRUE(Window().activeSelf());
    EXPECT_THAT(Room().gameObjectsToSave, IsEmpty());
}

// The snapshot outer of Room holds an entry for a snapshot of Hall. The nested one runs from its
// begin calls to its end calls before outer switches its own object on, and each saver lists only
// its own object as covered.
TEST_F(PropertiesSaverTest, ANestedSnapshotIsRestoredWholeBeforeTheChangesOfItsOwner)
{
    Room().Load("outer");
    EXPECT_THAT(Calls(), ElementsAre("log:Say outer begin", "log:Say inner begin", "innerThing:OnEnable",
                                     "log:Say inner end", "outerThing:OnEnable", "log:Say outer end"));
    EXPECT_THAT(SaverOn("Hall").gameObjectsToSave, ElementsAre(Engine::Ref(Object("InnerThing"))));
    EXPECT_THAT(Room().gameObjectsToSave, ElementsAre(Engine::Ref(Object("OuterThing"))));
}

// The snapshot broken mixes entries with missing parts and valid ones. Each missing part is logged
// in turn, and none of them ends the restore.
TEST_F(PropertiesSaverTest, EntriesWithMissingPartsAreLoggedAndTheRestIsApplied)
{
    Room().Load("broken");
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ElementsAre("Room PropertiesSaver is not config correctly",
                            "Room PropertiesSaver is not config correctly", "Room Properties Save go is null",
                            "Room Properties Saver transform parent missed",
                            " PropertiesSaver is not config correctly"));
    // The list has two object entries: the one without an object is logged, and the window's is
    // still applied.
    EXPECT_FALSE(Window().activeSelf());
    // Only the parent is missing from the transform's entry, so position, rotation and scale are
    // applied relative to the parent the window already has.
    const Engine::Transform& t = Window().transform();
    EXPECT_EQ(t.parent(), &Object("Room")->transform()) << "the parent is kept";
    EXPECT_EQ(t.localPosition(), (Vector3{3, 4, 0}));
    EXPECT_NEAR(t.localEulerAngles().z, 90, 1e-3f);
    EXPECT_EQ(t.localScale(), (Vector3{2, 2, 1}));
}

TEST_F(PropertiesSaverTest, WithoutApplyOnlyTheWorkingListsAreFilledAndPlayerHelperActionsRun)
{
    const Vector3 before = Window().transform().localPosition();
    // Index 4 is look.quiet. With false as the second argument the scene stays as it is, but the
    // working lists are filled, ready for a Save or an Add.
    Room().Load(4, false);

    EXPECT_THAT(Calls(), IsEmpty()) << "no call list fired, no object was switched";
    EXPECT_TRUE(Window().activeSelf());
    EXPECT_TRUE(WindowRecorder().enabled());
    EXPECT_EQ(Window().transform().localPosition(), before);
    EXPECT_EQ(Window().transform().parent(), &Object("Room")->transform());
    EXPECT_THAT(Room().gameObjectsToSave, ElementsAre(Engine::Ref(&Window())));
    // The transform is listed among the components too, although it has no enabled flag to
    // restore.
    EXPECT_THAT(Room().componentsToSave, ElementsAre(Engine::Ref<Engine::Component>(&WindowRecorder()),
                                                     Engine::Ref<Engine::Component>(&Window().transform())));
    EXPECT_THAT(Room().transformsToSave, ElementsAre(Engine::Ref(&Window().transform())));
    // The scene's helper has no action of this name, so the error proves that the action was
    // looked up even without applying.
    EXPECT_THAT(log.Texts(Log::Level::Error), ElementsAre("Helper PlayerHelper do not have action named: wave"));

    // The next restore logs the same error, and clearing first makes sure that the one found below
    // is new.
    log.Clear();
    Room().Load("look.quiet");
    // This time the snapshot is applied, and the window's component is switched off between the
    // begin and the end calls.
    EXPECT_THAT(Calls(), ElementsAre("log:Say quiet begin", "window:OnDisable", "log:Say quiet end"));
    EXPECT_FALSE(WindowRecorder().enabled());
    EXPECT_TRUE(Window().transform().enabled()) << "a transform has no switch of its own";
    EXPECT_EQ(Window().transform().parent(), &Object("Hall")->transform());
    // The position is local, so (9, 9) counts from Hall, the parent set by the same snapshot.
    EXPECT_EQ(Window().transform().localPosition(), (Vector3{9, 9, 0}));
    EXPECT_THAT(log.Texts(Log::Level::Error), ElementsAre("Helper PlayerHelper do not have action named: wave"));
}

// The snapshot looks has four renderer entries: the sign, the blob, the sprite mask and an empty
// one. The first two are restored; the other two are passed over without an error and do not enter
// the working list.
TEST_F(PropertiesSaverTest, SpriteAndShapeRenderersGetTheirLooksBackAndOtherRenderersAreSkipped)
{
    Room().Load("look.looks");
    EXPECT_TRUE(log.Texts(Log::Level::Error).empty()) << ::testing::PrintToString(log.Texts(Log::Level::Error));

    EXPECT_EQ(Sign().sprite.path, "Sprites/Disc");
    ASSERT_TRUE(Sign().sprite);
    EXPECT_EQ(Sign().sharedMaterial->name, "Additive");
    EXPECT_FALSE(Sign().enabled());
    EXPECT_TRUE(Sign().flipX && Sign().flipY);
    EXPECT_EQ(Sign().color, (Engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(Sign().maskInteraction, Engine::MaskInteraction::VisibleOutsideMask);

    EXPECT_EQ(Blob().sharedMaterial->name, "Multiply");
    EXPECT_FALSE(Blob().enabled());
    EXPECT_EQ(Blob().color, (Engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(Blob().maskInteraction, Engine::MaskInteraction::VisibleInsideMask);

    EXPECT_TRUE(Cutout().enabled()) << "a sprite mask is not restored";
    EXPECT_EQ(Cutout().maskInteraction, Engine::MaskInteraction::None);
    EXPECT_THAT(Room().renderersToSave, ElementsAre(Engine::Ref<Engine::RendererComponent>(&Sign()),
                                                    Engine::Ref<Engine::RendererComponent>(&Blob())));
}

// The enabled flag is applied together with the material. When the material is missing, the flag
// keeps its value as well, while flip, color and mask interaction are set regardless. A missing
// sprite just leaves the old one in place.
TEST_F(PropertiesSaverTest, AMissingSpriteOrMaterialIsKeptWithTheEnabledFlagAndTheRestIsApplied)
{
    Room().Load("look.faded");
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ElementsAre("RoomProperties Saver Sprite is null ", "RoomProperties Saver shared material is null "));
    EXPECT_EQ(Sign().sprite.path, "Sprites/Crate");
    EXPECT_EQ(Sign().sharedMaterial, Engine::Material::Default());
    EXPECT_TRUE(Sign().enabled()) << "the entry says disabled, but the material is missing";
    EXPECT_TRUE(Sign().flipX);
    EXPECT_EQ(Sign().color, (Engine::Color{0, 0, 1, 0.5f}));
    EXPECT_EQ(Sign().maskInteraction, Engine::MaskInteraction::VisibleInsideMask);
}

// The saver Locked is in recording mode. It refuses once as a nested entry of look.recorded and
// once when asked directly, which makes two errors, and the refusal does not stop Room from
// switching its door on.
TEST_F(PropertiesSaverTest, InRecordingModeEveryRestoreIsRefusedAlsoFromANestedEntry)
{
    Room().Load("look.recorded");
    SaverOn("Locked").Load("any");
    EXPECT_THAT(log.Texts(Log::Level::Error), ElementsAre("Properties saver can not load in recording mode",
                                                          "Properties saver can not load in recording mode"));
    EXPECT_TRUE(Object("Room/Door")->activeSelf()) << "only the locked saver's own snapshot was refused";
    EXPECT_THAT(SaverOn("Locked").gameObjectsToSave, IsEmpty());
}

// The eight snapshots fall into three groups: TASK with one, the empty group with three and look
// with four. A group takes its place from its first snapshot in the list, so the empty name comes
// second.
TEST_F(PropertiesSaverTest, LookupsListGroupsInTheOrderOfTheirFirstSnapshot)
{
    EXPECT_THAT(Room().GetAllGroupNames(), ElementsAre("TASK", "", "look"));
    EXPECT_THAT(Room().GetAllSaverPaths(), ElementsAre("TASK.open", "open", "outer", "broken", "look.quiet",
                                                       "look.looks", "look.faded", "look.recorded"));
    const auto groups = Room().GetAllSaversByGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[1].first, "");
    EXPECT_THAT(groups[1].second, ElementsAre(&Room().saverList[1], &Room().saverList[2], &Room().saverList[3]));
    EXPECT_THAT(Room().GetSaverByGroup("look"),
                ElementsAre(&Room().saverList[4], &Room().saverList[5], &Room().saverList[6], &Room().saverList[7]));
    EXPECT_EQ(PropertiesSaver::GetSaverGroupAndNameFromPath("TASK.open"),
              (std::pair<std::string, std::string>{"TASK", "open"}));
    EXPECT_EQ(PropertiesSaver::GetSaverGroupAndNameFromPath("open"), (std::pair<std::string, std::string>{"", "open"}));
}

// Goes the whole way: fill the working lists, record them with Add, change the scene and restore
// it. Later steps build on earlier ones, because each Add empties the lists and each Load fills
// them again.
TEST_F(PropertiesSaverTest, AddRecordsTheWorkingListsAndARestoreBringsTheValuesBack)
{
    PropertiesSaver& hall = SaverOn("Hall");
    hall.Add("first");
    hall.Add("second");
    // Hall starts with one snapshot, and the two added here make three.
    ASSERT_EQ(hall.saverList.size(), 3u);

    Engine::Transform& t = Window().transform();
    t.SetLocalPosition({5, 6, 0});
    // One object is active and one is not, so the recorded flags can be told apart.
    hall.gameObjectsToSave = {Engine::Ref(&Window()), Engine::Ref(Object("Room/Door"))};
    hall.transformsToSave = {Engine::Ref(&t)};
    hall.componentsToSave = {Engine::Ref<Engine::Component>(&WindowRecorder()), Engine::Ref<Engine::Component>(&t)};
    Sign().color = {0.5f, 0.5f, 0.5f, 1};
    Blob().SetEnabled(false);
    hall.renderersToSave = {Engine::Ref<Engine::RendererComponent>(&Sign()),
                            Engine::Ref<Engine::RendererComponent>(&Blob()),
                            Engine::Ref<Engine::RendererComponent>(&Cutout())};
    hall.Add("");

    ASSERT_EQ(hall.saverList.size(), 4u);
    // A reference into the list, used only until the next Add, which may move the snapshots.
    const PropertiesSaver::Saver& added = hall.saverList[3];
    // An empty path gives a name made from the list's size before adding: it held three snapshots,
    // hence "Saver 3", in the empty group.
    EXPECT_EQ(added.name, "Saver 3");
    EXPECT_EQ(added.group, "");
    ASSERT_EQ(added.gameObjectEntries.size(), 2u);
    EXPECT_TRUE(added.gameObjectEntries[0].active);
    EXPECT_FALSE(added.gameObjectEntries[1].active) << "the object's own flag";
    ASSERT_EQ(added.transformEntries.size(), 1u);
    EXPECT_EQ(added.transformEntries[0].localPosition, (Vector3{5, 6, 0}));
    EXPECT_EQ(added.transformEntries[0].parent.Get(), &Object("Room")->transform());
    // The three renderers give three entries, even though the mask's holds nothing, while the
    // component list drops the transform and has one entry for two components.
    ASSERT_EQ(added.rendererEntries.size(), 3u);
    EXPECT_EQ(added.rendererEntries[0].componentRenderer.Get(), &Sign());
    EXPECT_EQ(added.rendererEntries[0].sprite.path, "Sprites/Crate");
    EXPECT_EQ(added.rendererEntries[0].color, (Engine::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(added.rendererEntries[0].enabled);
    EXPECT_EQ(added.rendererEntries[1].componentRenderer.Get(), &Blob());
    EXPECT_FALSE(added.rendererEntries[1].sprite);
    EXPECT_FALSE(added.rendererEntries[1].enabled);
    EXPECT_FALSE(added.rendererEntries[2].componentRenderer.IsSet()) << "a sprite mask gives an empty entry";
    ASSERT_EQ(added.componentEntries.size(), 1u) << "the transform has no switch to record";
    EXPECT_TRUE(added.componentEntries[0].enabled);
    // Recording uses the lists up, so the next snapshot does not cover the same objects by
    // accident.
    EXPECT_THAT(hall.gameObjectsToSave, IsEmpty());
    EXPECT_THAT(hall.transformsToSave, IsEmpty());
    EXPECT_THAT(hall.componentsToSave, IsEmpty());
    EXPECT_THAT(hall.renderersToSave, IsEmpty());

    // Moves each value away from the recorded one, so the checks after Load can pass only if the
    // restore really set it.
    Window().SetActive(false);
    WindowRecorder().SetEnabled(false);
    t.SetLocalPosition({0, 0, 0});
    Sign().color = {};
    hall.Load("Saver 3");
    EXPECT_EQ(Sign().color, (Engine::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(Window().activeSelf());
    EXPECT_TRUE(WindowRecorder().enabled());
    EXPECT_EQ(t.localPosition(), (Vector3{5, 6, 0}));

    hall.Add("g.named");
    EXPECT_EQ(PropertiesSaver::GetPath(hall.saverList.back()), "g.named");
    log.Clear();
    // A path with two dots is refused before anything is added, so the count stays at five.
    hall.Add("a.b.c");
    EXPECT_EQ(hall.saverList.size(), 5u);
    EXPECT_THAT(log.Texts(Log::Level::Error), ElementsAre("Invalid saver path: a.b.c"));
    // The restore above filled the working lists and "g.named" took them, so nothing is left to record.
    hall.Add("g.again");
    EXPECT_THAT(hall.saverList.back().rendererEntries, IsEmpty()) << "the renderers are not recorded again";
}

// Save takes a name, an index or a snapshot. By name, the working lists decide what the snapshot
// covers; given a snapshot while the lists are empty, it records the present values of what is
// already covered.
TEST_F(PropertiesSaverTest, SaveReRecordsBySnapshotNameIndexOrRecordAndKeepsNestedAndHelperEntries)
{
    PropertiesSaver& room = Room();
    room.gameObjectsToSave = {Engine::Ref(&Window())};
    room.Save("outer");
    const PropertiesSaver::Saver& outer = room.saverList[2];
    // The window from the working list has taken the place of the object that outer covered
    // before.
    ASSERT_EQ(outer.gameObjectEntries.size(), 1u);
    EXPECT_EQ(outer.gameObjectEntries[0].go.Get(), &Window());
    EXPECT_EQ(outer.saverEntries.size(), 1u) << "nested entries stay";
    EXPECT_THAT(room.gameObjectsToSave, IsEmpty());

    // No snapshot has this name, so Save adds one: eight become nine.
    room.Save("fresh");
    EXPECT_EQ(room.saverList.back().name, "fresh");
    EXPECT_EQ(room.saverList.size(), 9u);

    room.Save(99);
    // An index outside the list is a warning here, where Load logs an error.
    EXPECT_THAT(log.Texts(Log::Level::Warning), ElementsAre("Invalid saver index"));

    // Taken after "fresh" was added, since growing the list may move its snapshots.
    PropertiesSaver::Saver& broken = room.saverList[3];
    Window().transform().SetLocalPosition({7, 7, 0});
    Window().SetActive(false);
    room.Save(broken);
    EXPECT_FALSE(broken.gameObjectEntries[1].active);
    EXPECT_EQ(broken.transformEntries[0].localPosition, (Vector3{7, 7, 0}));
    // The entry had no parent before. Recording fills it with the one the window has now.
    EXPECT_EQ(broken.transformEntries[0].parent.Get(), &Object("Room")->transform());
    EXPECT_EQ(broken.gameObjectEntries.size(), 2u) << "the objects covered stay as they were";
    EXPECT_EQ(broken.playerHelperEntries.size(), 1u);

    PropertiesSaver::Saver& looks = room.saverList[5];
    Sign().color = {0, 0, 0, 1};
    room.Save(looks);
    EXPECT_EQ(looks.rendererEntries[0].color, (Engine::Color{0, 0, 0, 1}));
    EXPECT_FALSE(looks.rendererEntries[1].sprite) << "a shape renderer records no sprite";
    // The entry said disabled, but the blob is enabled in the scene, so the flag is overwritten
    // with the present state.
    EXPECT_TRUE(looks.rendererEntries[1].enabled);
    // The mask's entry and the empty one stay, as Save drops no entries.
    EXPECT_EQ(looks.rendererEntries.size(), 4u);
}

// Entries that never had an object go together with those whose object was destroyed. The counts
// therefore fall from four to two for the renderers of looks and from two to none for the objects
// of broken, while the door's entry in TASK.open stays.
TEST_F(PropertiesSaverTest, ClearMissingItemsDropsEntriesOfDestroyedObjectsTransformsAndRenderers)
{
    Engine::DestroyImmediate(&Window());
    Engine::DestroyImmediate(Object("Sign"));
    Room().ClearMissingItems();
    EXPECT_EQ(Room().saverList[5].rendererEntries.size(), 2u) << "the sign's entry and the empty one";
    EXPECT_THAT(Room().saverList[3].gameObjectEntries, IsEmpty());
    EXPECT_THAT(Room().saverList[3].transformEntries, IsEmpty());
    // Both entries belonged to the destroyed window, yet they remain.
    EXPECT_EQ(Room().saverList[4].componentEntries.size(), 2u) << "component entries are not cleared";
    EXPECT_EQ(Room().saverList[0].gameObjectEntries.size(), 1u);
}

// Merges A into listB. With A = {a2, c2} and listB = {a1, b1}, a2 conflicts with a1: keepA true
// puts a2 in its place, false leaves a1 there. c2 conflicts with nothing and is appended either
// way.
TEST(PropertiesSaverMerge, ConflictingElementsAreReplacedOrKeptAndTheOthersAppended)
{
    struct Case
    {
        bool keepA;
        std::vector<std::string> merged;
    };
    const auto sameLetter = [](const std::string& a, const std::string& b) { return a[0] == b[0]; };
    for (const Case& c : {Case{true, {"a2", "b1", "c2"}}, Case{false, {"a1", "b1", "c2"}}})
    {
        std::vector<std::string> listB = {"a1", "b1"};
        PropertiesSaver::Merge(std::vector<std::string>{"a2", "c2"}, listB, c.keepA, sameLetter);
        EXPECT_EQ(listB, c.merged) << "keepA " << c.keepA;
    }
    // Source and target are the same list and nothing conflicts, so both elements are appended.
    // The result shows that elements added during the merge are not merged again.
    std::vector<int> same = {1, 2};
    PropertiesSaver::Merge(same, same, true, [](int, int) { return false; });
    EXPECT_THAT(same, ElementsAre(1, 2, 1, 2)) << "a list merged into itself";
}

} // namespace
