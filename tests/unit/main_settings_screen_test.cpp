/*
 * Drives the main settings screen through scripted user actions. runMainScreen scripts IDD_MAIN
 * and runs it with mainSettingsScreenProc, while inspect actions read controls as the screen is
 * open. Settings come in through storeDword into the fake registry and go out through the global
 * replySettings and the stored values, so each test starts from freshProgram. The tests cover the
 * labels that follow ring count, reply mode and second reply, the cancel and startup boxes with
 * the shortcut file behind the latter, the nested screens, the text limit, layout by orientation,
 * and the fonts and brushes used in drawing.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/text.h"
#include "platform/fake/contacts.h"
#include "platform/fake/device.h"
#include "platform/fake/files.h"
#include "platform/fake/registry.h"
#include "platform/fake/ui.h"
#include "resources/resource_ids.h"
#include "screens/main_settings_screen.h"
#include "screens/screen_style.h"
#include "store/settings_store.h"
#include "tests/unit/screen_fixture.h"

namespace {

using fake::Op;

// Shown in the message box, and stored, when the registry holds no text.
const std::u16string kDefaultText =
    u"Sorry I couldn't taken this call. I was busy too much. Please call me "
    u"later.";
// A file at this path ticks the startup box at set-up.
const std::u16string kShortcut = u"\\Windows\\StartUp\\xQRL.lnk";

intptr_t runMainScreen(std::vector<fake::UserAction> actions) {
  fake::scriptDialog(IDD_MAIN, std::move(actions));
  // Returns runScreen's result, which is the id of the button that closed the screen.
  return runScreen(IDD_MAIN, nullptr, mainSettingsScreenProc);
}

class MainScreen : public ::testing::Test {
 protected:
  void SetUp() override { freshProgram(); }
};

TEST_F(MainScreen, SetUpOnAnEmptyRegistry) {
  std::u16string rings, rules, heading, second, title, about, box;
  // These start at 9, so a box that the inspect never read cannot pass as 0.
  uintptr_t cancel = 9, startup = 9;
  EXPECT_EQ(runMainScreen({fake::inspect([&] {
                             rings = controlText(IDC_RINGS_TEXT);
                             rules = controlText(IDC_RULES_TEXT);
                             heading = controlText(IDC_MESSAGE_LABEL);
                             second = controlText(IDC_SECOND_REPLY);
                             title = controlText(IDC_TITLE);
                             about = controlText(IDC_ABOUT);
                             box = controlText(IDC_MESSAGE);
                             cancel = fake::checkState(fake::dialogItem(
                                 fake::activeDialog(), IDC_ON_CANCEL));
                             startup = fake::checkState(fake::dialogItem(
                                 fake::activeDialog(), IDC_SELF_ACTIVATE));
                           }),
                           fake::click(IDC_QUIT)}),
            IDC_QUIT);
  EXPECT_EQ(box, kDefaultText);
  EXPECT_EQ(rings, u"Send Reply after 2 rings");
  EXPECT_EQ(rules, u"to any numbers");
  EXPECT_EQ(second, u"Activate Second Message");
  EXPECT_EQ(heading, u"Reply message text:");
  EXPECT_EQ(title, u"Vantorel");
  EXPECT_FALSE(about.empty());
  EXPECT_EQ(cancel, 0u);
  EXPECT_EQ(startup, 0u);
  // Quit stores everything, the default text and "Activate" 0 included.
  EXPECT_EQ(storedActivate(), 0);
  EXPECT_EQ(std::u16string(replySettings.mainText), kDefaultText);
}

TEST_F(MainScreen, SetUpWithTheSecondReplyOnAndAShortcut) {
  // With the second reply on, the labels name the main reply, and Rings number 0 reads as
  // "immediatelly". Any file at the shortcut path ticks the startup box, and checking it leaves no
  // file search open.
  storeDword(u"Second Message", 1);
  storeDword(u"Rings number", 0);
  storeDword(u"Reply when user cancel", 1);
  fake::setFile(kShortcut, {'#'});
  std::u16string rings, heading, second;
  uintptr_t cancel = 0, startup = 0;
  runMainScreen({fake::inspect([&] {
                   rings = controlText(IDC_RINGS_TEXT);
                   heading = controlText(IDC_MESSAGE_LABEL);
                   second = controlText(IDC_SECOND_REPLY);
                   cancel = fake::checkState(
                       fake::dialogItem(fake::activeDialog(), IDC_ON_CANCEL));
                   startup = fake::checkState(fake::dialogItem(
                       fake::activeDialog(), IDC_SELF_ACTIVATE));
                 }),
                 fake::click(IDC_ACTIVATE)});
  EXPECT_EQ(rings, u"Send Main Reply immediatelly");
  EXPECT_EQ(heading, u"Main Reply message text:");
  EXPECT_EQ(second, u"Disactivate Second Message");
  EXPECT_EQ(cancel, 1u);
  EXPECT_EQ(startup, 1u);
  EXPECT_EQ(fake::openSearches(), 0u);
  EXPECT_EQ(storedActivate(), 1);
}

TEST_F(MainScreen, RingButtonsStayWithinTheirBounds) {
  const struct {
    int32_t stored;
    int button;
    int clicks;
    int32_t after;
    const char16_t* label;
  } cases[] = {
      {2, IDC_RINGS_MORE, 1, 3, u"Send Reply after 3 rings"},
      {4, IDC_RINGS_MORE, 3, 5, u"Send Reply after 5 rings"},
      {1, IDC_RINGS_LESS, 1, 0, u"Send Reply immediatelly"},
      {0, IDC_RINGS_LESS, 2, 0, u"Send Reply immediatelly"},
      {2, IDC_RINGS_LESS, 1, 1, u"Send Reply after first ring"},
      {9, IDC_RINGS_MORE, 1, 9, u"Send Reply "},
      {9, IDC_RINGS_LESS, 1, 8, u"Send Reply "},
      {-1, IDC_RINGS_LESS, 1, -2, u"Send Reply "},
  };
  // Each case gives stored value, button, clicks, value after and label. More stops at 5 (4 plus
  // three clicks gives 5) and Less stops at 0 (0 minus two clicks stays 0); 1 reads as "first
  // ring". A value outside 0 to 5 is not pulled back: More leaves 9 as it is, Less turns 9 into 8
  // and -1 into -2, and the label then ends after "Send Reply ".
  for (const auto& c : cases) {
    SetUp();
    // The cast stores -1 as 0xFFFFFFFF, and the case expects it to load back as -1.
    storeDword(u"Rings number", static_cast<uint32_t>(c.stored));
    std::vector<fake::UserAction> actions;
    for (int i = 0; i < c.clicks; ++i) actions.push_back(fake::click(c.button));
    std::u16string label;
    actions.push_back(
        fake::inspect([&] { label = controlText(IDC_RINGS_TEXT); }));
    actions.push_back(fake::click(IDC_ACTIVATE));
    runMainScreen(actions);
    EXPECT_EQ(replySettings.ringsBeforeReply, c.after) << c.stored;
    EXPECT_EQ(label, c.label) << c.stored;
    // Ring buttons leave the input panel down.
    EXPECT_FALSE(fake::inputPanelUp());
  }
}

TEST_F(MainScreen, TheRulesLabelCountsTickedNumbersOnly) {
  // Reply mode 1 with three numbers in the file gives a count of 3 both at set-up and after the
  // rules screen. The second form has a space before the line break.
  storeDword(u"Reply mode", 1);
  std::vector<fake::FakeContact> contacts(3);
  const char16_t* numbers[] = {u"030 1", u"030 2", u"030 3"};
  std::string file;
  for (int i = 0; i < 3; ++i) {
    contacts[i].fields[fake::firstName] = u"P";
    contacts[i].fields[fake::homeNumber] = numbers[i];
    contacts[i].fields[fake::categories] = i == 0 ? u"A, B" : u"";
  }
  fake::setContacts(contacts);
  const std::string line = "A;B;030 1;030 2;030 3;\r\n";
  fake::setFile(u"\\Windows\\cdbase.txt",
                std::vector<uint8_t>(line.begin(), line.end()));
  std::u16string atSetUp, afterRules;
  fake::scriptDialog(IDD_MAIN_RULES, {fake::click(IDC_SAVE_AND_BACK)});
  runMainScreen({fake::inspect([&] { atSetUp = controlText(IDC_RULES_TEXT); }),
                 fake::click(IDC_SET_RULES),
                 fake::inspect([&] { afterRules = controlText(IDC_RULES_TEXT); }),
                 fake::click(IDC_ACTIVATE)});
  EXPECT_EQ(atSetUp, u"only to\n3 selected numbers");
  EXPECT_EQ(afterRules, u"only to \n3 selected numbers");

  // Fresh start: mode 7 with no contacts and no file reads as "to any numbers" with 0 excluded.
  SetUp();
  storeDword(u"Reply mode", 7);
  runMainScreen({fake::inspect([&] { atSetUp = controlText(IDC_RULES_TEXT); }),
                 fake::click(IDC_QUIT)});
  EXPECT_EQ(atSetUp, u"to any numbers\nexcl. 0 selected");
}

// Each button opens its screen over this one; afterwards this screen is
// full-screen again with the panel down and ACTIVATE focused.
TEST_F(MainScreen, TheRulesAndSecondReplyButtonsOpenTheirScreens) {
  struct Case {
    int button;
    int templateId;
    int exit;
  };
  const Case cases[] = {{IDC_SET_RULES, IDD_MAIN_RULES, IDC_SAVE_AND_BACK},
                        {IDC_SECOND_REPLY, IDD_SECOND_REPLY, IDC_CANCEL}};
  for (const Case& c : cases) {
    SetUp();
    fake::setInputPanelUp(true);
    fake::scriptDialog(c.templateId, {fake::click(c.exit)});
    bool panelUp = true;
    bool activateFocused = false;
    size_t fits = 0;
    // The first inspect clears the record, so fits counts only the SHFullScreen calls on the main
    // screen from the button click on, and exactly one is expected.
    runMainScreen({fake::inspect([] { fake::clearCalls(); }),
                   fake::click(c.button), fake::inspect([&] {
                     panelUp = fake::inputPanelUp();
                     const plat::HWND screen = fake::activeDialog();
                     activateFocused = fake::focusedWindow() ==
                                       fake::dialogItem(screen, IDC_ACTIVATE);
                     for (size_t i = 0; i < fake::callCount(); ++i)
                       fits += fake::call(i).op == Op::SHFullScreen &&
                               fake::call(i).args[0] ==
                                   reinterpret_cast<uintptr_t>(screen);
                   }),
                   fake::click(IDC_QUIT)});
    const std::vector<fake::DialogRun> runs = fake::dialogRuns();
    ASSERT_EQ(runs.size(), 2u) << c.button;
    EXPECT_EQ(runs[1].templateId, c.templateId);
    // The nested screen is owned by the main screen, and its result is the exit button's id.
    EXPECT_EQ(runs[1].owner, runs[0].dialog);
    EXPECT_EQ(runs[1].result, c.exit);
    EXPECT_FALSE(panelUp) << c.button;
    EXPECT_TRUE(activateFocused) << c.button;
    EXPECT_EQ(fits, 1u) << c.button;
  }
}

TEST_F(MainScreen, TheSecondReplyScreenChangesButtonLabelsAndTheCancelBox) {
  storeDword(u"Reply when user cancel", 1);
  // Clicking the cancel box on the second reply screen and leaving with Activate switches the main
  // labels to their main-reply forms. The main cancel box then shows unticked, with its stored
  // flag at 0 and Second Message at 1.
  fake::scriptDialog(IDD_SECOND_REPLY,
                     {fake::click(IDC_ON_CANCEL), fake::click(IDC_ACTIVATE)});
  std::u16string second, heading, rings;
  uintptr_t onCancel = 9;
  runMainScreen({fake::click(IDC_SECOND_REPLY), fake::inspect([&] {
                   second = controlText(IDC_SECOND_REPLY);
                   heading = controlText(IDC_MESSAGE_LABEL);
                   rings = controlText(IDC_RINGS_TEXT);
                   onCancel = fake::checkState(
                       fake::dialogItem(fake::activeDialog(), IDC_ON_CANCEL));
                 }),
                 fake::click(IDC_QUIT)});
  EXPECT_EQ(second, u"Disactivate Second Message");
  EXPECT_EQ(heading, u"Main Reply message text:");
  EXPECT_EQ(rings, u"Send Main Reply after 2 rings");
  EXPECT_EQ(onCancel, 0u);
  EXPECT_EQ(storedDword(u"Reply when user cancel"), 0);
  EXPECT_EQ(storedDword(u"Second Message"), 1);
}

TEST_F(MainScreen, TheCancelBoxAndTheSecondReplysFlag) {
  // Ticking the main cancel box clears the second reply's stored flag, which goes from 1 to 0.
  // Unticking the box leaves the second flag at 1.
  storeDword(u"2 Reply when user cancel", 1);
  runMainScreen({fake::click(IDC_ON_CANCEL), fake::click(IDC_ACTIVATE)});
  EXPECT_EQ(replySettings.replyOnCancel, 1);
  EXPECT_EQ(replySettings.secondReplyOnCancel, 0);

  SetUp();
  storeDword(u"Reply when user cancel", 1);
  storeDword(u"2 Reply when user cancel", 1);
  runMainScreen({fake::click(IDC_ON_CANCEL), fake::click(IDC_ACTIVATE)});
  EXPECT_EQ(replySettings.replyOnCancel, 0);
  EXPECT_EQ(replySettings.secondReplyOnCancel, 1);  // unticking leaves it
}

TEST_F(MainScreen, TheShortcutBoxMakesAndDeletesTheShortcut) {
  // Ticking creates the shortcut file with '#' and the quoted program path as its contents, and
  // Quit keeps it. At the next set-up the box shows ticked, and unticking it deletes the file.
  runMainScreen({fake::click(IDC_SELF_ACTIVATE),
                 fake::inspect([&] {
                   const std::vector<uint8_t> bytes = fake::fileBytes(kShortcut);
                   const std::string text(bytes.begin(), bytes.end());
                   EXPECT_EQ(text,
                             "#\"\\Program Files\\Vantorel\\vantorel.exe\"");
                 }),
                 fake::click(IDC_QUIT)});
  EXPECT_TRUE(fake::fileExists(kShortcut));
  uintptr_t shown = 0;
  runMainScreen({fake::inspect([&] {
                   shown = fake::checkState(fake::dialogItem(
                       fake::activeDialog(), IDC_SELF_ACTIVATE));
                 }),
                 fake::click(IDC_SELF_ACTIVATE), fake::click(IDC_QUIT)});
  EXPECT_EQ(shown, 1u);
  EXPECT_FALSE(fake::fileExists(kShortcut));
}

TEST_F(MainScreen, NoStartupFolderMeansNoShortcutAnywhere) {
  // With no startup folder path, ticking neither creates nor deletes a shortcut.
  fake::failCall(Op::SHGetSpecialFolderPath);
  runMainScreen({fake::click(IDC_SELF_ACTIVATE), fake::click(IDC_QUIT)});
  EXPECT_EQ(fake::countCalls(Op::SHCreateShortcut), 0u);
  EXPECT_EQ(fake::countCalls(Op::DeleteFileW), 0u);
}

// The box keeps what the user gave it; the next set-up shows what is
// really on disk.
TEST_F(MainScreen, AShortcutThatCannotBeMadeOrDeleted) {
  auto box = [](uintptr_t& state) {
    // state is captured by reference, so the variable must live until the screen has run.
    return fake::inspect([&state] {
      state = fake::checkState(
          fake::dialogItem(fake::activeDialog(), IDC_SELF_ACTIVATE));
    });
  };
  const struct {
    Op failing;
    bool fileBefore;
  } cases[] = {{Op::SHCreateShortcut, false}, {Op::DeleteFileW, true}};
  // A failed create leaves the box ticked with no file, and a failed delete leaves it unticked
  // with the file still there. No message box appears in either case, and the next set-up shows
  // the box as the disk has it.
  for (const auto& c : cases) {
    SetUp();
    if (c.fileBefore) fake::setFile(kShortcut, {'#'});
    fake::failCall(c.failing);
    uintptr_t afterClick = 9, atNextSetUp = 9;
    runMainScreen({fake::click(IDC_SELF_ACTIVATE), box(afterClick),
                   fake::click(IDC_QUIT)});
    runMainScreen({box(atNextSetUp), fake::click(IDC_QUIT)});
    EXPECT_EQ(afterClick, c.fileBefore ? 0u : 1u) << fake::opName(c.failing);
    EXPECT_EQ(fake::fileExists(kShortcut), c.fileBefore);
    EXPECT_EQ(atNextSetUp, c.fileBefore ? 1u : 0u) << fake::opName(c.failing);
    EXPECT_EQ(fake::countCalls(Op::MessageBoxW), 0u);
  }
}

TEST_F(MainScreen, TheMessageTextIsCutAt149) {
  // 200 units are typed and 149 are kept. The sixth stored value is 300 bytes, that is 150
  // two-byte units: the 149 kept plus a terminator. The input panel is up while the message box
  // has focus, and down after Activate.
  const std::u16string typed(200, u'w');
  bool panelWhileTyping = false;
  runMainScreen({fake::focus(IDC_MESSAGE),
                 fake::inspect([&] { panelWhileTyping = fake::inputPanelUp(); }),
                 fake::type(IDC_MESSAGE, typed), fake::click(IDC_ACTIVATE)});
  EXPECT_TRUE(panelWhileTyping);
  EXPECT_FALSE(fake::inputPanelUp());
  EXPECT_EQ(std::u16string(replySettings.mainText), typed.substr(0, 149));
  const std::vector<fake::RegistryValue> values =
      fake::registryValues(u"SOFTWARE\\Zerv\\QRL");
  ASSERT_EQ(values.size(), 10u);
  EXPECT_EQ(values[5].bytes.size(), 300u);
}

TEST_F(MainScreen, QuitStoresTheEditedValues) {
  runMainScreen({fake::type(IDC_MESSAGE, u"Back soon"),
                 fake::click(IDC_RINGS_MORE), fake::click(IDC_ON_CANCEL),
                 fake::click(IDC_QUIT)});
  ReplySettings stored;
  // The swap moves the edited record out and puts a freshly constructed one in replySettings, so
  // the checks see only what loadSettings reads back. Rings go from the default 2 to 3, and
  // Activated stays 0 because Quit closed the screen.
  std::swap(stored, replySettings);
  loadSettings();
  EXPECT_EQ(std::u16string(replySettings.mainText), u"Back soon");
  EXPECT_EQ(replySettings.ringsBeforeReply, 3);
  EXPECT_EQ(replySettings.replyOnCancel, 1);
  EXPECT_EQ(replySettings.activated, 0);
}

TEST_F(MainScreen, WideAndShortScreensHideTitleAndAbout) {
  // Orientations 1 and 2 hide both the title and the about text. The flags start true, so a
  // skipped inspect fails.
  for (int32_t o : {1, 2}) {
    SetUp();
    orientation = o;
    bool titleShown = true, aboutShown = true;
    runMainScreen({fake::inspect([&] {
                     titleShown = fake::windowVisible(
                         fake::dialogItem(fake::activeDialog(), IDC_TITLE));
                     aboutShown = fake::windowVisible(
                         fake::dialogItem(fake::activeDialog(), IDC_ABOUT));
                   }),
                   fake::click(IDC_QUIT)});
    EXPECT_FALSE(titleShown) << o;
    EXPECT_FALSE(aboutShown) << o;
  }
}

// Objects that cannot be made leave the system's look: no font selected, no
// brush returned; nothing else changes.
TEST_F(MainScreen, FontsAndBrushesThatCannotBeMade) {
  // If fonts fail, no answer carries a font but every answer has a brush. If brushes fail, no
  // answer has a brush and four answers carry a font. In both cases no drawing object outlives the
  // screen and no dialog stays open.
  for (const Op failing : {Op::CreateFontIndirectW, Op::CreateSolidBrush}) {
    SetUp();
    fake::failCall(failing);
    std::vector<fake::ColourAnswer> answers;
    runMainScreen({fake::repaint(), fake::inspect([&] {
                     answers = fake::lastColourAnswers();
                   }),
                   fake::click(IDC_QUIT)});
    ASSERT_FALSE(answers.empty());
    size_t withFont = 0;
    for (const fake::ColourAnswer& a : answers) {
      withFont += a.font != nullptr;
      EXPECT_EQ(a.brush == nullptr, failing == Op::CreateSolidBrush)
          << a.control;
    }
    EXPECT_EQ(withFont, failing == Op::CreateFontIndirectW ? 0u : 4u);
    EXPECT_EQ(fake::liveDrawingObjects(), 0u);
    EXPECT_EQ(fake::dialogsLeftOpen(), 0u);
  }
}

TEST_F(MainScreen, ColoursFontsAndNoNewObjectsOnRepaint) {
  std::vector<SeenColour> seen;
  size_t objectsBefore = 0, objectsAfter = 0;
  runMainScreen({fake::repaint(),
                 fake::inspect([&] { objectsBefore = fake::liveDrawingObjects(); }),
                 fake::repaint(), fake::repaint(), fake::repaint(),
                 fake::inspect([&] {
                   objectsAfter = fake::liveDrawingObjects();
                   seen = seenColours();
                 }),
                 fake::click(IDC_QUIT)});
  EXPECT_EQ(objectsBefore, 6u);  // two brushes, four fonts
  // Three more repaints reuse the six objects made for the first one.
  EXPECT_EQ(objectsAfter, objectsBefore);
  EXPECT_EQ(fake::liveDrawingObjects(), 0u);  // deleted when the screen ends

  // Control 0 is the dialog itself. An empty face with height and weight 0 is expected where a
  // control is drawn without a font of its own.
  const SeenColour expected[] = {
      {IDC_ACTIVATE, 0xFFFFFF, 0xC04000, 1, u"Tahoma", 18, 700},
      {IDC_QUIT, 0xFFFFFF, 0x0000FF, 1, u"Tahoma", 18, 700},
      {IDC_TITLE, 0xC04000, 0xFFFFFF, 1, u"Courier New", 22, 700},
      {IDC_ABOUT, 0xC04000, 0xFFFFFF, 1, u"Tahoma", 11, 700},
      {IDC_RINGS_TEXT, 0xC04000, 0xFFFFFF, 1, u"", 0, 0},
      {IDC_ON_CANCEL, 0xC04000, 0xFFFFFF, 1, u"", 0, 0},
      {IDC_SET_RULES, 0xC04000, 0xFFFFFF, 1, u"", 0, 0},
      {0, 0xC04000, 0xFFFFFF, 1, u"", 0, 0},  // the ground
  };
  for (const SeenColour& e : expected) {
    const SeenColour* a = nullptr;
    for (const SeenColour& x : seen)
      if (x.control == e.control) a = &x;
    ASSERT_NE(a, nullptr) << e.control;
    EXPECT_EQ(a->brush, e.brush) << e.control;
    EXPECT_EQ(a->text, e.text) << e.control;
    EXPECT_EQ(a->bkMode, e.bkMode) << e.control;
    EXPECT_EQ(a->face, e.face) << e.control;
    EXPECT_EQ(a->height, e.height) << e.control;
    EXPECT_EQ(a->weight, e.weight) << e.control;
  }
}

}  // namespace
