// The edits the status pages pane and the reference comment pane make to the
// project: each changes the table, announces the change (which marks the
// project modified), stays quiet when nothing changed, and, while another
// thread holds the project, answers Busy without touching anything.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "core/common/language.h"
#include "core/link/status_page_edits.h"
#include "core/link/status_pages.h"
#include "core/project/comment_edits.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "support/test_support.h"

using namespace korvex;

namespace {

using Comments = std::map<std::u16string, ReferenceComment>;
using Pages = std::map<std::u16string, StatusPage>;

// Two pages, one register cell, one comment entry.
void SeedProject()
{
    std::lock_guard lock(DataLock());
    NewProjectTables(Project());
    Project().statusPages = {{u"Alpha", {{StatusCellKey(0, 0), {u"40001", 0}}}}, {u"Beta", {}}};
    Project().referenceComments = {{u"00003", {u"PUMP", u"main pump"}}};
    Project().modified = false;
}

struct EditCase {
    const char* name;
    std::function<EditResult()> edit;
    NotifyCode code;                                             // the notification it sends
    std::function<bool(const Pages&, const Comments&)> applied;  // the change is in the tables
    EditResult again;                                            // the same edit made a second time
};

std::vector<EditCase> Cases()
{
    auto page = [](const Pages& p, std::u16string_view name) -> const StatusPage* {
        auto it = p.find(std::u16string(name));
        return it == p.end() ? nullptr : &it->second;
    };
    return {
        {"insert page", [] { return InsertProjectStatusPage(u"Gamma", 0).result; }, NotifyCode::StatusPagesChanged,
         [=](const Pages& p, const Comments&) { return p.size() == 3 && page(p, u"Gamma"); }, EditResult::Unchanged},
        {"delete page", [] { return DeleteProjectStatusPage(1).result; }, NotifyCode::StatusPagesChanged,
         [=](const Pages& p, const Comments&) { return p.size() == 1 && !page(p, u"Beta"); }, EditResult::Unchanged},
        {"rename page", [] { return RenameProjectStatusPage(0, u"Omega").result; }, NotifyCode::StatusPagesChanged,
         [=](const Pages& p, const Comments&) {
             const StatusPage* moved = page(p, u"Omega");
             return !page(p, u"Alpha") && moved && moved->at(StatusCellKey(0, 0)).reference == u"40001";
         },
         EditResult::Unchanged},
        {"cell reference", [] { return EditStatusReference(u"Beta", 2, 1, u"00017"); }, NotifyCode::StatusPagesChanged,
         [=](const Pages& p, const Comments&) {
             return page(p, u"Beta")->at(StatusCellKey(2, 1)).reference == u"00017";
         },
         EditResult::Changed},
        {"cell format", [] { return SetStatusFormat(u"Alpha", 0, 0, 4); }, NotifyCode::StatusPagesChanged,
         [=](const Pages& p, const Comments&) { return page(p, u"Alpha")->at(StatusCellKey(0, 0)).format == 4; },
         EditResult::Changed},
        {"comment reference", [] { return EditCommentReference(u"00003", u"00004"); }, NotifyCode::CommentChanged,
         [](const Pages&, const Comments& c) { return !c.count(u"00003") && c.at(u"00004").comment == u"PUMP"; },
         EditResult::Unchanged},
        {"comment text", [] { return EditCommentText(u"00003", 3, u"spare pump"); }, NotifyCode::CommentChanged,
         [](const Pages&, const Comments& c) { return c.at(u"00003").description == u"spare pump"; },
         EditResult::Unchanged},
        {"dialog comments",
         [] {
             return StoreDialogComments({{u"00003", u"MOTOR"}, {u"40002", u"SPEED"}});
         },
         NotifyCode::DialogCommentChanged,
         [](const Pages&, const Comments& c) {
             return c.at(u"00003").comment == u"MOTOR" && c.at(u"00003").description == u"main pump" &&
                    c.at(u"40002").comment == u"SPEED";
         },
         EditResult::Unchanged},
    };
}

}  // namespace

TEST(ProjectEdits, ChangeAnnounceAndMarkModified)
{
    SetLanguage(LanguageEnglish);
    for (const EditCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        SeedProject();
        test::NotifyRecorder notes;
        EXPECT_EQ(c.edit(), EditResult::Changed);
        ASSERT_EQ(notes.seen.size(), 1u);
        EXPECT_EQ(notes.seen[0].code, c.code);
        EXPECT_TRUE(c.applied(Project().statusPages, Project().referenceComments));
        EXPECT_TRUE(Project().modified);

        // A second time: nothing more to do is announced as nothing.
        Project().modified = false;
        EXPECT_EQ(c.edit(), c.again);
        EXPECT_EQ(notes.seen.size(), c.again.changed() ? 2u : 1u);
        EXPECT_EQ(Project().modified, c.again.changed());
    }
}

TEST(ProjectEdits, RefusedWithoutWaitingWhileAnotherThreadHoldsTheProject)
{
    SetLanguage(LanguageEnglish);
    for (const EditCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        SeedProject();
        const Pages pages = Project().statusPages;
        const Comments comments = Project().referenceComments;
        test::NotifyRecorder notes;
        {
            test::DataHeldElsewhere worker;
            EXPECT_EQ(c.edit(), EditResult::Busy);
        }
        EXPECT_TRUE(notes.seen.empty());
        EXPECT_EQ(Project().statusPages, pages);
        EXPECT_EQ(Project().referenceComments, comments);
        EXPECT_FALSE(Project().modified);
        // Once the project is free again the same edit goes through.
        EXPECT_EQ(c.edit(), EditResult::Changed);
    }
}

TEST(ProjectEdits, PageCommandsTellWhichPageToSelect)
{
    SeedProject();
    test::NotifyRecorder notes;
    // "Alpha" < "Beta" < "Gamma": the new page is the third.
    EXPECT_EQ(InsertProjectStatusPage(u"Gamma", 0).selected, 2);
    // A taken name changes nothing and keeps the selection.
    const StatusPageEdit taken = InsertProjectStatusPage(u"Beta", 1);
    EXPECT_EQ(taken.result, EditResult::Unchanged);
    EXPECT_EQ(taken.selected, 1);
    // Renamed to the front of the name order.
    EXPECT_EQ(RenameProjectStatusPage(2, u"Aardvark").selected, 0);
    // Deleting the last page selects the one before it.
    EXPECT_EQ(DeleteProjectStatusPage(2).selected, 1);
    {
        test::DataHeldElsewhere worker;
        const StatusPageEdit busy = DeleteProjectStatusPage(1);
        EXPECT_TRUE(busy.result.busy());
        EXPECT_EQ(busy.selected, 1);
    }
    EXPECT_EQ(Project().statusPages.size(), 2u);
}

TEST(ProjectEdits, DialogCommentsAnnounceOnceForSeveral)
{
    SeedProject();
    test::NotifyRecorder notes;
    // One unchanged, one emptied (dropped), one new: a single announcement.
    {
        std::lock_guard lock(DataLock());
        Project().referenceComments[u"00005"] = {u"VALVE", u""};
    }
    EXPECT_TRUE(StoreDialogComments({{u"00003", u"PUMP"}, {u"00005", u""}, {u"10001", u"START"}}));
    ASSERT_EQ(notes.seen.size(), 1u);
    EXPECT_EQ(notes.seen[0].code, NotifyCode::DialogCommentChanged);
    const Comments expected{{u"00003", {u"PUMP", u"main pump"}}, {u"10001", {u"START", u""}}};
    EXPECT_EQ(Project().referenceComments, expected);
    // An emptied comment drops its entry, description and all; an entry
    // with a description only was never the dialog's and stays.
    EXPECT_TRUE(StoreDialogComments({{u"00003", u""}}));
    EXPECT_FALSE(Project().referenceComments.count(u"00003"));
    {
        std::lock_guard lock(DataLock());
        Project().referenceComments[u"00007"] = {u"", u"spare"};
    }
    EXPECT_FALSE(StoreDialogComments({{u"00007", u""}, {u"10001", u"START"}}));
    EXPECT_EQ(Project().referenceComments.at(u"00007").description, u"spare");
    EXPECT_EQ(notes.seen.size(), 2u);
}
