// The User I/O Map pane and its dialogs: modules placed first fit through
// the pane, a module that finds no room, moving a block by typing its first
// reference, the drop and rack commands with their rack-mode answers, the
// on-line refusal and the Delete Slot command.

#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

#include "core/iomap/iomap_messages.h"
#include "core/iomap/map_operations.h"
#include "core/project/project_data.h"
#include "core/session/project_operations.h"
#include "core/settings/module_catalogue.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/panes/iomap/user_map_ctrl.h"
#include "ui/panes/iomap/user_map_frm.h"
#include "ui/panes/iomap/user_map_select_module_dlg.h"
#include "ui/panes/project_tree/map_commands.h"
#include "ui/panes/project_tree/user_map_select_drop_rack_dlg.h"
#include "ui/widgets/inplace_edit.h"
#include "ui_fixture.h"

using namespace uitest;
using korvex::test::ServicesScope;

namespace {

// Module IDs from the loaded catalogue; the tests place them by ID and read back the names and
// ranges the pane shows, e.g. kDI832 shows as KX-DI832 over 32 points.
constexpr int kDI816 = 208;   // 1 discrete input word
constexpr int kDI832 = 209;   // 2 discrete input words
constexpr int kAI804 = 221;   // 4 analog inputs
constexpr int kAI808 = 222;   // 8 analog inputs
constexpr int kAM0402 = 235;  // 4 analog inputs, 2 analog outputs

// The static_cast has no runtime check, so the form held for PaneId::UserMap must be a
// CFormUserMapFrm.
CFormUserMapFrm* MapForm(Frame& f) { return static_cast<CFormUserMapFrm*>(f->Form(PaneId::UserMap)); }

// Only the main text of a cell; the count such as "(32pt)" is a separate field of Texts. As the
// tests use them, column 0 is the slot label, 1 the module, 2 the 1xxxx references, 3 the outputs,
// 4 the 3xxxx and 5 the 4xxxx references.
QString Cell(Frame& f, int row, int column) { return MapForm(f)->Ctrl()->Texts(row, column).text; }

// A map of `drops` drops of four 8-slot racks, nothing placed.
void FullSizeMap(int drops)
{
    // Starts from an empty image, so drops at or above `drops` stay absent.
    korvex::MapImage map = korvex::EmptyMap();
    for (int d = 0; d < drops; ++d) {
        // A drop's entry holds its rack count and a rack's entry its slot count: 4 racks of 8 give
        // 32 slots per drop, 96 for three drops.
        map[korvex::DropIndex(d)] = 4;
        for (int r = 0; r < 4; ++r)
            map[korvex::RackIndex(d, r)] = 8;
    }
    // The image is written straight into the project, so the map editor is reloaded from it
    // afterwards to match.
    korvex::Project().userMap = map;
    korvex::ReloadMapEditor();
}

// The first key goes to the list; once an editor opened, the rest go to it.
void Type(CUserMapCtrl* ctrl, const QString& text)
{
    // Editor() is checked again for every character, so the key that opens the editor lands in it
    // and the following keys go there too; toLatin1 limits the text to Latin-1 characters.
    for (QChar c : text)
        QTest::keyClick(ctrl->Editor() ? static_cast<QWidget*>(ctrl->Editor()) : ctrl, c.toLatin1());
}

}  // namespace

// QtTest runs each private slot as a test function in declaration order, with initTestCase once
// before them and cleanup after each one.
class IoMapPaneTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once: the English texts compared below (titles, labels, module names) need the language
    // set before the catalogue loads.
    void initTestCase()
    {
        IsolateSettings();
        korvex::SetLanguage(korvex::LanguageEnglish);
        korvex::LoadModuleCatalogue();
        // Fails early if the catalogue did not load, since every later test places modules by
        // these IDs.
        QVERIFY(korvex::Modules().IsValid(kDI832));
    }
    // Runs after every test, failed or not: the next test starts off-line.
    void cleanup()
    {
        SetLink(false, false);
        // The asker lambdas capture locals of their test by reference, so it is cleared before
        // those locals go out of scope.
        mapcmd::SetRackModeAsker(nullptr);
    }

    // A Return in the module column asks for a module and places it first fit; Delete clears the
    // slot.
    void placesModulesFirstFitThroughThePane()
    {
        Frame f;
        ServicesScope services;
        // Add Drop on the empty map: drop 0 with one 6-slot rack, no dialog.
        mapcmd::SetRackModeAsker([](auto&&...) -> std::optional<RackModeChoice> {
            // qFail records the failure but cannot leave the lambda, so nullopt ends the ask as a
            // cancel.
            QTest::qFail("no dialog expected", __FILE__, __LINE__);
            return std::nullopt;
        });
        // On the empty map Add Drop creates drop 0 with one 6-slot rack without calling the asker,
        // and the pane shows it.
        QVERIFY(mapcmd::RunDropRackCommand(cmd::AddDrop, 0, 0, f.frame.get()));
        CUserMapCtrl* ctrl = MapForm(f)->Ctrl();
        QCOMPARE(ctrl->RowCount(), 6);
        // Row labels count slots from zero, so the sixth row reads "#5".
        QCOMPARE(Cell(f, 5, 0), QStringLiteral("#5"));

        // `offered` records the start module of each ask; `answers` holds one module per Return in
        // the loop below, taken in order.
        std::vector<int> offered;
        std::deque<int> answers{kDI832, kDI832, kDI816};
        ctrl->askModule = [&](int start) -> std::optional<int> {
            offered.push_back(start);
            const int id = answers.front();
            answers.pop_front();
            return id;
        };
        // The key clicks below go to the control, so it needs focus.
        ctrl->setFocus();
        struct Step {
            int slot;
            bool clearFirst;
            QString module;
            QString discreteInput;
            QString count;
        };
        // 32 points take 10001-10032, the next 32 take 10033-10064; once slot 0 is cleared its 32
        // points are free, so 16 points in slot 2 land at 10001-10016 rather than after 10064.
        const Step steps[] = {
            {0, false, QStringLiteral("KX-DI832"), QStringLiteral("10001-10032"), QStringLiteral("(32pt)")},
            {1, false, QStringLiteral("KX-DI832"), QStringLiteral("10033-10064"), QStringLiteral("(32pt)")},
            // With slot 0 emptied, first fit reuses its hole.
            {2, true, QStringLiteral("KX-DI816"), QStringLiteral("10001-10016"), QStringLiteral("(16pt)")},
        };
        for (const Step& s : steps) {
            // Delete in the module column clears the whole slot: name and references both go.
            if (s.clearFirst) {
                ctrl->SelectCell(0, 1);
                Key(ctrl, Qt::Key_Delete);
                QCOMPARE(Cell(f, 0, 1), QString());
                QCOMPARE(Cell(f, 0, 2), QString());
            }
            ctrl->SelectCell(s.slot, 1);
            Key(ctrl, Qt::Key_Return);
            QCOMPARE(Cell(f, s.slot, 1), s.module);
            QCOMPARE(Cell(f, s.slot, 2), s.discreteInput);
            QCOMPARE(ctrl->Texts(s.slot, 2).count, s.count);
            QCOMPARE(Cell(f, s.slot, 3), QString());  // no outputs
        }
        // An empty slot offers the default module, and the map is the project's.
        QCOMPARE(offered, (std::vector<int>{kDefaultStart(), kDefaultStart(), kDefaultStart()}));
        // Pane edits reach both the editor and the project, which stay equal.
        QCOMPARE(korvex::Project().userMap, korvex::TheMapEditor().image());
        QVERIFY(Modified());

        // A slot with a module offers that module.
        ctrl->askModule = [&](int start) -> std::optional<int> {
            offered.push_back(start);
            return std::nullopt;  // Cancel
        };
        ctrl->SelectCell(1, 1);
        Key(ctrl, Qt::Key_Return);
        // The ask starts on the module already in slot 1.
        QCOMPARE(offered.back(), kDI832);
        QCOMPARE(Cell(f, 1, 1), QStringLiteral("KX-DI832"));
        // Neither placing, clearing nor cancelling showed a message box in this test.
        QVERIFY(services->boxes.empty());
    }

    void moduleWithoutRoomLeavesTheSlotEmpty()
    {
        Frame f;
        ServicesScope services;
        // 3 drops: 63 slots of eight analog inputs and one of four leave 4 of the 512 registers.
        FullSizeMap(3);
        int placed = 0;
        for (int d = 0; d < 2; ++d)
            for (int r = 0; r < 4; ++r)
                for (int s = 0; s < 8; ++s)
                    QVERIFY(korvex::PlaceModule(d, r, s, ++placed == 64 ? kAI804 : kAI808));
        // The tree's selection notification moves the pane to drop 2, rack 0.
        korvex::UiNotify(korvex::NotifyCode::TreeSelectMap, korvex::SelectionNumber(2, 0));
        CUserMapCtrl* ctrl = MapForm(f)->Ctrl();
        QCOMPARE(ctrl->RowCount(), 8);
        const korvex::MapImage before = korvex::Project().userMap;

        // Eight registers do not fit in the four left.
        ctrl->askModule = [](int) -> std::optional<int> { return kAI808; };
        ctrl->SelectCell(0, 1);
        Key(ctrl, Qt::Key_Return);
        QCOMPARE(Cell(f, 0, 1), QString());
        // A module with no room changes neither the pane nor the project, and shows no message.
        QCOMPARE(korvex::Project().userMap, before);
        QVERIFY(services->boxes.empty());  // no message

        // Four registers still fit, at the end of the space.
        ctrl->askModule = [](int) -> std::optional<int> { return kAI804; };
        // The selection is still slot 0, module column, so Return asks again.
        Key(ctrl, Qt::Key_Return);
        // 508 registers used end at 30508, so four more take 30509-30512, the top of the space.
        QCOMPARE(Cell(f, 0, 4), QStringLiteral("30509-30512"));
        QCOMPARE(ctrl->Texts(0, 4).count, QStringLiteral("(4CH)"));
    }

    // New, Open, upload and the map update rebuild the tree, which sends 900
    // (drop 0, rack 0): the pane leaves the rack it showed for drop 0.
    void reloadShowsDropZeroRackZero()
    {
        Frame f;
        ServicesScope services;
        FullSizeMap(3);
        // Selects the last rack of drop 2 before the reload.
        korvex::UiNotify(korvex::NotifyCode::TreeSelectMap, korvex::SelectionNumber(2, 3));
        CUserMapCtrl* ctrl = MapForm(f)->Ctrl();
        QCOMPARE(std::make_pair(ctrl->Drop(), ctrl->Rack()), std::make_pair(2, 3));
        // A new project is empty, so the pane shows drop 0, rack 0 with no rows.
        QVERIFY(korvex::NewProject());
        QCOMPARE(std::make_pair(ctrl->Drop(), ctrl->Rack()), std::make_pair(0, 0));
        QCOMPARE(ctrl->RowCount(), 0);  // the empty map has no rack

        // A replaced map with drop 0 shows its first rack's slots.
        FullSizeMap(1);
        // Leaves rack 2 selected so the reload must move the pane back to rack 0.
        korvex::UiNotify(korvex::NotifyCode::TreeSelectMap, korvex::SelectionNumber(0, 2));
        // The project's rack 0 is shrunk to 6 slots behind the editor's back, so six rows after
        // the reload show that the pane was rebuilt from the project.
        korvex::Project().userMap[korvex::RackIndex(0, 0)] = 6;
        korvex::UiNotify(korvex::NotifyCode::ProjectReload);
        QCOMPARE(std::make_pair(ctrl->Drop(), ctrl->Rack()), std::make_pair(0, 0));
        QCOMPARE(ctrl->RowCount(), 6);
    }

    // Typing in a reference column opens an editor; Return moves the slot's block to the typed
    // reference, Escape keeps it.
    void typedReferenceMovesTheBlock()
    {
        Frame f;
        ServicesScope services;
        QVERIFY(korvex::AddDrop(0, 0));
        // Slot 0 takes 10001-10016; slot 1 takes four 3xxxx and two 4xxxx registers.
        QVERIFY(korvex::PlaceModule(0, 0, 0, kDI816));
        QVERIFY(korvex::PlaceModule(0, 0, 1, kAM0402));
        CUserMapCtrl* ctrl = MapForm(f)->Ctrl();
        ctrl->setFocus();

        struct Case {
            int slot;
            int column;
            QString typed;
            bool validColour;
            QString after;
        };
        // 10020 lies in the group 10017-10032, so the block moves to 10017 but the text is
        // coloured as not aligned; 10033 starts a group and is valid. 30510 would need
        // 30510-30513, past 30512, so the block stays at 30101-30104.
        const Case cases[] = {
            // Any point of a 16-point group selects the group; the colour says "not aligned".
            {0, 2, QStringLiteral("10020"), false, QStringLiteral("10017-10032")},
            {0, 2, QStringLiteral("10033"), true, QStringLiteral("10033-10048")},
            // Another kind of reference changes nothing.
            {0, 2, QStringLiteral("40001"), false, QStringLiteral("10033-10048")},
            {0, 2, QStringLiteral("XYZ"), false, QStringLiteral("10033-10048")},
            // Registers move to any register; a block may not leave its space.
            {1, 4, QStringLiteral("30101"), true, QStringLiteral("30101-30104")},
            {1, 4, QStringLiteral("30510"), false, QStringLiteral("30101-30104")},
            {1, 5, QStringLiteral("40007"), true, QStringLiteral("40007-40008")},
        };
        // Each case starts from where the previous one left the blocks.
        for (const Case& c : cases) {
            ctrl->SelectCell(c.slot, c.column);
            Type(ctrl, c.typed);
            QVERIFY2(ctrl->Editor(), qPrintable(c.typed));
            // The whole typed text, first key included, reaches the editor.
            QCOMPARE(ctrl->Editor()->text(), c.typed);
            QCOMPARE(ctrl->EditorTextValid(), c.validColour);
            // Return commits and closes the editor, even when the text was refused.
            Key(ctrl->Editor(), Qt::Key_Return);
            QVERIFY(!ctrl->Editor());
            QCOMPARE(Cell(f, c.slot, c.column), c.after);
        }
        // No editor on a kind the module lacks, nor on an empty slot.
        ctrl->SelectCell(0, 3);
        Type(ctrl, QStringLiteral("1"));
        QVERIFY(!ctrl->Editor());
        // Slot 2 is empty, so Return on its reference column opens no editor.
        ctrl->SelectCell(2, 2);
        Key(ctrl, Qt::Key_Return);
        QVERIFY(!ctrl->Editor());
        // Enter opens the editor with the block's first reference.
        ctrl->SelectCell(1, 5);
        Key(ctrl, Qt::Key_Return);
        QVERIFY(ctrl->Editor());
        QCOMPARE(ctrl->Editor()->text(), QStringLiteral("40007"));
        Key(ctrl->Editor(), Qt::Key_Escape);
        QCOMPARE(Cell(f, 1, 5), QStringLiteral("40007-40008"));
    }

    void dropAndRackCommands()
    {
        Frame f;
        ServicesScope services;
        // `answers` is consumed one per ask; `asked` records the offered drops, the slot count and
        // whether the slot counts were enabled.
        std::deque<std::optional<RackModeChoice>> answers;
        std::vector<std::tuple<std::vector<int>, int, bool>> asked;
        mapcmd::SetRackModeAsker([&](const std::vector<int>& drops, int slotCount, bool enabled) {
            asked.emplace_back(drops, slotCount, enabled);
            auto a = answers.front();
            answers.pop_front();
            return a;
        });
        korvex::MapEditor& e = korvex::TheMapEditor();
        // The first Add Drop on the empty map does not call the asker, so asked[0] below comes
        // from Add Rack.
        QVERIFY(mapcmd::RunDropRackCommand(cmd::AddDrop, 0, 0, nullptr));

        // Cancel in Add Rack adds nothing; OK without a slot count warns.
        answers = {std::nullopt, RackModeChoice{0, 0}};
        QVERIFY(!mapcmd::RunDropRackCommand(cmd::AddRack, 0, 0, nullptr));
        QVERIFY(!mapcmd::RunDropRackCommand(cmd::AddRack, 0, 0, nullptr));
        // Neither answer added a rack: drop 0 still has its first one.
        QCOMPARE(e.RackCount(0), 1);
        QCOMPARE(services->boxes.size(), size_t(1));
        QCOMPARE(services->boxes[0].text, korvex::Text(korvex::msg::PleaseChooseOneRackMode));
        // Add Rack offers only the drop's own number with the selected rack's count.
        QCOMPARE(std::get<0>(asked[0]), std::vector<int>{0});
        // 6 is the slot count of rack 0, the rack selected.
        QCOMPARE(std::get<1>(asked[0]), 6);

        answers = {RackModeChoice{0, 8}, RackModeChoice{0, 4}};
        QVERIFY(mapcmd::RunDropRackCommand(cmd::AddRack, 0, 0, nullptr));
        // Rack 1 gets 8 slots and rack 2 gets 4, as the slot counts checked later show.
        QVERIFY(mapcmd::RunDropRackCommand(cmd::AddRack, 0, 1, nullptr));
        QCOMPARE(e.RackCount(0), 3);
        // The pane follows the last rack added.
        QCOMPARE(MapForm(f)->Ctrl()->Rack(), 2);
        QCOMPARE(MapForm(f)->Ctrl()->RowCount(), 4);
        // Rack 2 slot 3 and rack 1 slot 5 are used so the edit and delete below meet a module.
        QVERIFY(korvex::PlaceModule(0, 2, 3, kDI816));
        QVERIFY(korvex::PlaceModule(0, 1, 5, kDI816));

        // Edit Rack below a used slot warns and keeps the count.
        services->boxes.clear();
        answers = {RackModeChoice{0, 4}};
        // Rack 1 would drop to 4 slots while its slot 5 holds a module, so the command fails and
        // says so.
        QVERIFY(!mapcmd::RunDropRackCommand(cmd::EditRack, 0, 1, nullptr));
        QCOMPARE(e.SlotCount(0, 1), 8);
        QCOMPARE(services->boxes.back().text, korvex::Text(korvex::msg::DeleteRackSlotsFirst));

        // Delete Rack asks; a rack with a module warns.
        services->boxes.clear();
        // The first Yes answers the question; the rack still holds the module in slot 5, so a
        // warning follows and nothing is deleted.
        services->answers = {korvex::mb::IdYes, korvex::mb::IdYes};
        QVERIFY(!mapcmd::RunDropRackCommand(cmd::DeleteRack, 0, 1, nullptr));
        QCOMPARE(services->boxes.size(), size_t(2));
        QCOMPARE(services->boxes[0].text, korvex::Text(korvex::msg::DeleteRackQuestion));
        QCOMPARE(services->boxes[1].text, korvex::Text(korvex::msg::DeleteRackSlotsFirst));

        // Emptied, rack 1 goes and rack 2 with its module becomes rack 1.
        QVERIFY(korvex::ClearSlot(0, 1, 5));
        services->answers = {korvex::mb::IdYes};
        QVERIFY(mapcmd::RunDropRackCommand(cmd::DeleteRack, 0, 1, nullptr));
        QCOMPARE(e.RackCount(0), 2);
        // The former rack 2, 4 slots with its module in slot 3, now sits at index 1; no rack is
        // left at index 2.
        QCOMPARE(e.SlotCount(0, 1), 4);
        QCOMPARE(e.SlotCount(0, 2), 0);
        QVERIFY(e.SlotModule(0, 1, 3));
        QCOMPARE(MapForm(f)->Ctrl()->Rack(), 0);  // the rack before the deleted one
        // Sends the pane the rack to show directly, as the tree would.
        MapForm(f)->OnPaneNotification(static_cast<int>(korvex::UserMapAction::ShowRack),
                                       korvex::NotifyArg{false, korvex::SelectionNumber(0, 1), {}});
        QCOMPARE(Cell(f, 3, 1), QStringLiteral("KX-DI816"));
        // The cleared module's points are free, so the one remaining 16-point module holds
        // 10001-10016.
        QCOMPARE(Cell(f, 3, 2), QStringLiteral("10001-10016"));

        // Add Drop offers the free numbers; Edit Drop moves the drop.
        answers = {RackModeChoice{3, 8}, RackModeChoice{7, 0}};
        QVERIFY(mapcmd::RunDropRackCommand(cmd::AddDrop, 0, 0, nullptr));
        // Drop 0 is taken, so the offered numbers start at 1 and there are 15 of them.
        QCOMPARE(std::get<0>(asked[asked.size() - 1]).front(), 1);
        QCOMPARE(std::get<0>(asked[asked.size() - 1]).size(), size_t(15));
        QVERIFY(mapcmd::RunDropRackCommand(cmd::EditDrop, 3, 0, nullptr));
        QVERIFY(!std::get<2>(asked.back()));  // slot counts shown but disabled
        // Drop 3 is gone, its rack now under drop 7, and the pane follows it there.
        QCOMPARE(e.RackCount(3), 0);
        QCOMPARE(e.SlotCount(7, 0), 8);
        QCOMPARE(MapForm(f)->Ctrl()->Drop(), 7);
    }

    // Command mode alone, and on-line alone, each make the pane refuse every change with one
    // information box.
    void changesAreRefusedOnLine()
    {
        Frame f;
        ServicesScope services;
        QVERIFY(korvex::AddDrop(0, 0));
        QVERIFY(korvex::PlaceModule(0, 0, 0, kDI816));
        CUserMapCtrl* ctrl = MapForm(f)->Ctrl();
        bool asked = false;
        ctrl->askModule = [&](int) -> std::optional<int> {
            asked = true;
            return kDI832;
        };
        const korvex::MapImage before = korvex::Project().userMap;
        // One box text: the refusal and the off-line hint joined by CR LF.
        const std::u16string refusal = korvex::Text(korvex::msg::CanNotChangeOnLine) + u"\r\n" +
                                       korvex::Text(korvex::msg::ChangeOffLineHint);
        struct Link {
            bool command;
            bool online;
        };
        // Each case turns on only one of the two flags; cleanup turns both off after the test.
        for (const Link l : {Link{false, true}, Link{true, false}}) {
            SetLink(l.command, l.online);
            services->boxes.clear();
            // The three edits, a module choice, a block move and a slot clear, would each change
            // the map off-line; here each shows one box and asks nothing.
            ctrl->SelectCell(1, 1);
            Key(ctrl, Qt::Key_Return);  // module choice
            ctrl->SelectCell(0, 2);
            Type(ctrl, QStringLiteral("1"));  // block move
            ctrl->SelectCell(0, 1);
            Key(ctrl, Qt::Key_Delete);  // clear slot
            QVERIFY(!asked);
            QVERIFY(!ctrl->Editor());
            QCOMPARE(services->boxes.size(), size_t(3));
            for (const auto& box : services->boxes) {
                QCOMPARE(box.text, refusal);
                QCOMPARE(box.style, korvex::mb::Ok | korvex::mb::IconInformation);
            }
            // The map is unchanged after both rounds.
            QCOMPARE(korvex::Project().userMap, before);
        }
    }

    // Delete Slot is enabled only while the map pane has command focus and a cell is selected.
    void deleteSlotFollowsCommandFocus()
    {
        Frame f;
        ServicesScope services;
        QVERIFY(korvex::AddDrop(0, 0));
        QVERIFY(korvex::PlaceModule(0, 0, 2, kDI816));
        CFormUserMapFrm* form = MapForm(f);
        form->Ctrl()->SelectCell(2, 3);
        // With 0 the command is off even though a cell is selected; with 2 it is on.
        korvex::UiNotify(korvex::NotifyCode::MapCommandFocus, 0);
        QVERIFY(!f->UpdateCommand(cmd::DeleteSlot).enabled);
        korvex::UiNotify(korvex::NotifyCode::MapCommandFocus, 2);
        QVERIFY(f->UpdateCommand(cmd::DeleteSlot).enabled);
        // No selected cell turns it off again.
        form->Ctrl()->SelectCell(-1, -1);
        QVERIFY(!f->UpdateCommand(cmd::DeleteSlot).enabled);
        // Column 4 is empty for a discrete module, yet Delete Slot clears the whole slot.
        form->Ctrl()->SelectCell(2, 4);
        f->OnCommand(cmd::DeleteSlot);
        QCOMPARE(Cell(f, 2, 1), QString());
        QVERIFY(korvex::TheMapEditor().SlotEmpty(0, 0, 2));

        // Another pane taking command focus turns the command off again.
        korvex::UiNotify(korvex::NotifyCode::MapCommandFocus, 0);
        QVERIFY(!f->UpdateCommand(cmd::DeleteSlot).enabled);
    }

    void rackModeDialog()
    {
        // Offered drops 3 and 5, no slot count chosen yet, slot counts enabled.
        CUserMapSelectDropRackDlg dlg({3, 5}, 0, true, nullptr);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Rack Mode"));
        // The dialog opens at a fixed position.
        QCOMPARE(dlg.geometry().topLeft(), QPoint(170, 200));
        // The first offered drop is chosen at start.
        QCOMPARE(dlg.Choice().drop, 3);
        QCOMPARE(dlg.Choice().slotCount, 0);
        // The widgets are found by their object names.
        auto* combo = dlg.findChild<QComboBox*>(QStringLiteral("1028"));
        combo->setCurrentIndex(1);
        dlg.findChild<QRadioButton*>(QStringLiteral("1022"))->setChecked(true);
        QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("1026"))->text(), QStringLiteral("CPU base with 6 I/O slots"));
        QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("1025"))->text(), QString());
        // Choice reads the widgets: combo index 1 gives drop 5, the checked button gives 6 slots.
        QCOMPARE(dlg.Choice().drop, 5);
        QCOMPARE(dlg.Choice().slotCount, 6);

        // With the slot counts disabled, the given count of 8 is checked and cannot be changed.
        CUserMapSelectDropRackDlg locked({2}, 8, false, nullptr);
        QVERIFY(!locked.findChild<QRadioButton*>(QStringLiteral("1023"))->isEnabled());
        QVERIFY(locked.findChild<QRadioButton*>(QStringLiteral("1023"))->isChecked());
        QCOMPARE(locked.findChild<QLabel*>(QStringLiteral("1027"))->text(), QStringLiteral("CPU base with 8 I/O slots"));
    }

    void moduleSelectionDialog()
    {
        // Opens on the given module's type and name; Values holds four fields, filled only for
        // what the module has.
        CUserMapSelectModuleDlg dlg(kDI832, nullptr);
        QCOMPARE(dlg.TypeBox()->currentText(), QStringLiteral("Discrete Input"));
        QCOMPARE(dlg.NameBox()->currentText(), QStringLiteral("KX-DI832"));
        QCOMPARE(dlg.Values(), (QStringList{QStringLiteral("2 x 16pt"), {}, {}, {}}));
        // Changing the type refills the names, and the module follows the name now shown.
        dlg.TypeBox()->setCurrentText(QStringLiteral("Analog Mixed"));
        QCOMPARE(dlg.NameBox()->currentText(), QStringLiteral("KX-AM0402"));
        QCOMPARE(dlg.ModuleId(), kAM0402);
        QCOMPARE(dlg.Values(), (QStringList{{}, {}, QStringLiteral("4 x 1CH"), QStringLiteral("2 x 1CH")}));
        // No dialog for an ID outside the catalogue.
        QVERIFY(!CUserMapSelectModuleDlg::Ask(999, nullptr));
    }

    void screenshots()
    {
        // Runs only when a folder is given, so ordinary runs skip it.
        const QString folder = qEnvironmentVariable("KORVEX_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("KORVEX_SCREENSHOT_DIR not set");
        for (int language : {korvex::LanguageEnglish, korvex::LanguageChinese}) {
            // A new frame per language, with the catalogue reloaded after the language is set so
            // names appear in it.
            Frame f(language);
            korvex::LoadModuleCatalogue();
            QVERIFY(korvex::AddDrop(0, 0));
            const int ids[] = {kDI832, kDI816, kAM0402, 211, kAI804};
            for (int s = 0; s < 5; ++s)
                QVERIFY(korvex::PlaceModule(0, 0, s, ids[s]));
            CFormUserMapFrm* form = MapForm(f);
            // A floating, sized dock gives the grab a fixed size; processEvents lets the layout
            // settle before grabbing.
            f->Dock(PaneId::UserMap)->setFloating(true);
            f->Dock(PaneId::UserMap)->show();
            f->Dock(PaneId::UserMap)->resize(860, 200);
            QApplication::processEvents();
            form->Ctrl()->SelectCell(2, 4);
            const QString suffix = language == korvex::LanguageChinese ? QStringLiteral("zh") : QStringLiteral("en");
            QVERIFY(form->grab().save(folder + QStringLiteral("/iomap_pane_%1.png").arg(suffix)));
            CUserMapSelectModuleDlg dlg(kAM0402, nullptr);
            dlg.show();
            QVERIFY(dlg.grab().save(folder + QStringLiteral("/iomap_module_dlg_%1.png").arg(suffix)));
            CUserMapSelectDropRackDlg rack({1, 2, 3}, 6, true, nullptr);
            rack.show();
            QVERIFY(rack.grab().save(folder + QStringLiteral("/iomap_rack_dlg_%1.png").arg(suffix)));
        }
        // Restores the English language and catalogue the other tests compare against.
        korvex::SetLanguage(korvex::LanguageEnglish);
        korvex::LoadModuleCatalogue();
    }

private:
    // The module offered for an empty slot.
    static int kDefaultStart() { return korvex::kDefaultModuleId; }
};

KORVEX_UI_TEST(IoMapPaneTest, "iomap_pane_test")
#include "iomap_pane_test.moc"
