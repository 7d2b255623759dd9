/*
 * Loads UI scenes from the test data directory and works their dropdown, slider and buttons by
 * touch and by code. Controls in the Menu scene call UiMenuProbe methods by name, and the probe
 * logs those calls as strings, so one vector comparison checks both order and arguments. Tests on
 * that scene call LoadMenu before they look anything up, because it also replaces the fixture's
 * event system pointer. The last test loads a scene that must fail and reads the error text
 * instead.
 */
#include "UiFixture.h"
#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/LogCapture.h"

#include <string>
#include <vector>

using namespace Platform;
using IlvoTest::UiFixture;

namespace {

// The screen side of the menu scene: records what the controls called.
struct UiMenuProbe : Component {
    std::vector<std::string> calls;
    void ButtonChange(bool plus) { calls.push_back(plus ? "change+" : "change-"); }
    void ButtonName(const std::string& name) { calls.push_back("name " + name); }
    void DropdownChanged(int index) { calls.push_back("dropdown " + std::to_string(index)); }
    void SliderMoved() { calls.push_back("slider"); }
    // Scene content binds to these strings, not to the C++ names, so changing one here breaks the
    // handlers the scene names.
    static void Describe(Fields<UiMenuProbe>& f) {
        f.Method("ButtonChange", &UiMenuProbe::ButtonChange)
            .Method("ButtonName", &UiMenuProbe::ButtonName)
            .Method("DropdownChanged", &UiMenuProbe::DropdownChanged)
            .Method("SliderMoved", &UiMenuProbe::SliderMoved);
    }
};
// Registered during static initialization, so the type is known by name before a test loads a
// scene that holds it.
const ComponentRegistration<UiMenuProbe> kMenuProbeRegistration("UiMenuProbe");

class ControlsTest : public UiFixture {
protected:
    // Returns void because the ASSERT_ macros leave the function with a plain return.
    void LoadMenu() {
        // The root has to be set first, since the scene name is looked up under it.
        engine.Service<ContentDatabase>().SetRoot(std::string(ILVO_TEST_DATA_DIR) + "/ui");
        auto load = engine.Scenes().LoadSceneNow("Menu");
        ASSERT_TRUE(load->succeeded) << load->error;
        // The constructor's event system was made before the scene load, so the current one is
        // fetched again here.
        events = EventSystem::Current(engine);
        ASSERT_NE(events, nullptr);
        probe = engine.FindObjectOfType<UiMenuProbe>();
        ASSERT_NE(probe, nullptr);
    }
    // The named object must exist and carry a T, as the result is dereferenced.
    template <class T>
    T& Get(const char* name) {
        GameObject* o = engine.Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->GetComponent<T>();
    }
    // Null until LoadMenu has run; the loaded scene holds the object, the fixture only points at
    // it.
    UiMenuProbe* probe = nullptr;
    IlvoTest::LogCapture log;
};

} // namespace

TEST_F(ControlsTest, MenuSceneBindsControlsToHandlersInContent) {
    LoadMenu();
    // Canvas 1080 x 1920 at scale 1: the play button spans x 340-740, y 1310-1410.
    Tap({540, 1360});
    // One click runs both bound handlers in order, each with its argument from the scene.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"change+", "name play"}));
    EXPECT_EQ(Get<Text>("caption").GetText(), "English") << "the caption shows the content's value";
    EXPECT_EQ(Get<Slider>("music").Value(), -20.0f);
    EXPECT_EQ(Get<AspectRatioFitter>("panel").Mode(), AspectRatioFitter::AspectMode::WidthControlsHeight);
    EXPECT_NEAR(Get<RectTransform>("panel").Rect().Height(), 540.0f, 0.01f) << "1080 wide at 2:1";
}

TEST_F(ControlsTest, DropdownOpensAListAndReportsTheChosenIndex) {
    LoadMenu();
    auto& dropdown = Get<Dropdown>("language");
    ASSERT_EQ(dropdown.Options().size(), 3u);
    // The control spans y 1110-1210; its list opens below it, one 100-high entry each.
    Tap({540, 1160});
    ASSERT_TRUE(dropdown.IsExpanded());
    // The blocker lies over the dropdown itself too, so a press on the control no longer reaches
    // it while the list is open.
    EXPECT_EQ(events->RaycastObject({540, 1160})->Name(), "Blocker") << "the list's cover is on top";
    // Entries hang down from y 1110, so index 1 spans 910-1010 and 960 is its middle.
    Tap({540, 960}); // the second entry
    EXPECT_EQ(dropdown.Value(), 1);
    EXPECT_EQ(Get<Text>("caption").GetText(), "German");
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"dropdown 1"})) << "an open argument receives the index";
    EXPECT_FALSE(dropdown.IsExpanded());
    // IsExpanded is false right after the tap, but the list object need only be gone one frame
    // later.
    Step();
    EXPECT_EQ(engine.Find("Dropdown List"), nullptr) << "the list is gone";

    Tap({540, 1160});
    Tap({100, 100}); // a press outside the list closes it
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(dropdown.Value(), 1);
    Tap({540, 1160});
    Tap({540, 960}); // the entry already chosen: no change, no event
    // Still the one call from the first choice: neither closing by an outside press nor choosing
    // the same entry adds another.
    EXPECT_EQ(probe->calls.size(), 1u);
}

TEST_F(ControlsTest, DropdownValueRulesInCode) {
    LoadMenu();
    auto& dropdown = Get<Dropdown>("language");
    std::vector<int> heard;
    dropdown.ClearOptions();
    EXPECT_EQ(dropdown.Value(), 0);
    EXPECT_EQ(Get<Text>("caption").GetText(), "");
    dropdown.AddOptions(std::vector<std::string>{"English", "German", "French"});
    // The probe is bound by the scene and hears this 2; the listener added next does not.
    dropdown.SetValue(2); // before anyone listens, as a screen sets its remembered choice
    dropdown.OnValueChanged().AddListener([&](int i) { heard.push_back(i); });
    EXPECT_EQ(Get<Text>("caption").GetText(), "French");
    dropdown.SetValue(2);
    // 7 becomes 2, which is already the value, so nothing is raised; -3 then becomes 0, which is a
    // change.
    dropdown.SetValue(7); // clamped to the last option
    dropdown.SetValue(-3);
    dropdown.SetValueWithoutNotify(1);
    EXPECT_EQ(heard, (std::vector<int>{0}));
    EXPECT_EQ(dropdown.Value(), 1);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"dropdown 2", "dropdown 0"}));
}

TEST_F(ControlsTest, SliderFollowsPressAndDragAndReportsChanges) {
    LoadMenu();
    auto& slider = Get<Slider>("music");
    std::vector<float> heard;
    slider.OnValueChanged().AddListener([&](float v) { heard.push_back(v); });
    // The slider spans x 140-940 at y 640-680; -80..0 in whole numbers.
    TouchDown({340, 660}); // a quarter along
    EXPECT_EQ(slider.Value(), -60.0f);
    // (361 - 140) / 800 times 80 is 22.1, which gives -57.9 before rounding.
    TouchMove({361, 660}); // 22.6 % plus the start: rounds to -58
    EXPECT_EQ(slider.Value(), -58.0f);
    TouchMove({2000, 660}); // far past the end
    TouchUp({2000, 660});
    EXPECT_EQ(slider.Value(), 0.0f);
    // The release at the same point as the last move adds no fourth entry.
    EXPECT_EQ(heard, (std::vector<float>{-60.0f, -58.0f, 0.0f}));
    EXPECT_EQ(probe->calls.size(), 3u);
    auto& fill = Get<RectTransform>("fill");
    EXPECT_NEAR(fill.AnchorMax().x, 1.0f, 1e-5f) << "the fill spans the value";

    slider.SetValue(-40.4f);
    EXPECT_EQ(slider.Value(), -40.0f);
    // The anchor is the value's share of the range: (-40 + 80) / 80 is 0.5.
    EXPECT_NEAR(fill.AnchorMax().x, 0.5f, 1e-5f);
    slider.SetValue(-40.2f); // rounds to the same value: no event
    slider.SetValue(50.0f);
    EXPECT_EQ(slider.Value(), 0.0f);
    slider.SetRange(-80.0f, -10.0f); // the value moves into the new range and says so
    EXPECT_EQ(slider.Value(), -10.0f);
    EXPECT_EQ(heard, (std::vector<float>{-60.0f, -58.0f, 0.0f, -40.0f, 0.0f, -10.0f}));

    slider.SetInteractable(false);
    // An interactable slider would move to about -62 here, so an unchanged value shows the press
    // was ignored.
    Tap({340, 660});
    EXPECT_EQ(slider.Value(), -10.0f) << "not interactable";
}

TEST_F(ControlsTest, BrokenUiSceneReportsEveryErrorWithItsPlace) {
    engine.Service<ContentDatabase>().SetRoot(std::string(ILVO_TEST_DATA_DIR) + "/ui");
    auto load = engine.Scenes().LoadSceneNow("Broken");
    ASSERT_FALSE(load->succeeded);
    // A named string, because the array below keeps only its c_str() pointer.
    const std::string noSuchMethod =
        "scenes/Broken.json: /objects/1/children/0/components/1/onClick/0/method: object \"menu\" has no method "
        "\"NoSuchMethod\"";
    // The errors come from four components of one object, two of them from the last, so loading
    // must go on after a bad field and collect them all.
    const char* expected[] = {
        "scenes/Broken.json: /objects/1/children/0/components/0/pivot: [x, y] expected",
        noSuchMethod.c_str(),
        "scenes/Broken.json: /objects/1/children/0/components/2/aspectMode: unknown AspectMode \"Sideways\"",
        "scenes/Broken.json: /objects/1/children/0/components/3/alignment: unknown TextAnchor \"Middle\"",
        "scenes/Broken.json: /objects/1/children/0/components/3/fontSize: an integer expected",
    };
    // Searching for substrings leaves the order of the messages open.
    for (const char* e : expected) EXPECT_NE(load->error.find(e), std::string::npos) << e << "\nin:\n" << load->error;
}
