// The balance report: the table a designer reads and the three charts, from a small run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/autoplay/BalanceReport.h"
#include "support/TempDir.h"

using game::autoplay::BalanceReport;
using testing_support::ReadFile;
using testing_support::TempDir;

namespace {

// Counts overlapping matches as well, because each search resumes one character after the last hit
// rather than past the whole match.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The second stage sets no openings and no areasOpened, so it covers the defaults, which the table
// prints as "-" and 0. The angle brackets in the first opening's name are there for the escaping
// test.
BalanceReport TwoStages() {
    BalanceReport r;
    game::autoplay::StageResult one;
    one.stage = 1;
    one.seconds = 252.4;
    one.moneyEarned = 12350;
    one.openings = {{1, "Bed Room <2>", 61.0, 100}, {1, "Linen Room", 125.5, 200}};
    one.areasOpened = 2;
    game::autoplay::StageResult two;
    two.stage = 2;
    two.seconds = 301.0;
    two.moneyEarned = 20000;
    r.stages = {one, two};
    r.money = {{0.0, 1, 0, 0}, {300.0, 1, 400, 900}, {553.4, 2, 50, 32350}};
    return r;
}

}  // namespace

TEST(BalanceReport, TheTableHasARowPerStageWithItsOpenings) {
    const std::string table = TwoStages().Table();
    // Times are rounded to the nearest second: 252.4 s is 4:12, 61.0 s is 1:01 and 125.5 s rounds
    // up to 2:06. The name stays unescaped here, unlike in the charts.
    EXPECT_NE(table.find("| 1 | 4:12 | 252.4 | 12350 | 2 | Bed Room <2> 1:01, Linen Room 2:06 |"), std::string::npos)
        << table;
    EXPECT_NE(table.find("| 2 | 5:01 | 301.0 | 20000 | 0 | - |"), std::string::npos) << table;
    BalanceReport stuck = TwoStages();
    stuck.failure = "stuck on stage 3";
    EXPECT_NE(stuck.Table().find("Stopped short: stuck on stage 3"), std::string::npos);
}

TEST(BalanceReport, TheChartsDrawEveryStageAndEscapeNames) {
    const BalanceReport r = TwoStages();
    const std::string bars = r.TimeToClearSvg(), money = r.MoneySvg(), areas = r.AreasSvg();
    for (const std::string* svg : {&bars, &money, &areas}) {
        // rfind with position 0 can only match at the very start, so this is a prefix check.
        EXPECT_EQ(svg->rfind("<svg", 0), 0u);
        EXPECT_NE(svg->find("</svg>"), std::string::npos);
        // A division by zero in the scaling would print as "nan" inside a coordinate and leave the
        // chart unreadable.
        EXPECT_EQ(svg->find("nan"), std::string::npos) << *svg;
    }
    // The bars are recognised by their fill colour alone, so changing that colour, or using it for
    // another shape, changes this count.
    EXPECT_EQ(Count(bars, "fill=\"#4a90d9\""), 2u) << "one bar a stage";
    EXPECT_EQ(Count(money, "<polyline"), 2u) << "earned and in hand";
    EXPECT_EQ(Count(areas, "<circle"), 2u) << "one dot an opening";
    EXPECT_NE(areas.find("Bed Room &lt;2&gt;"), std::string::npos);
    EXPECT_EQ(areas.find("Bed Room <2>"), std::string::npos);
    // A run that cleared nothing still draws empty charts, not broken ones.
    const BalanceReport empty;
    EXPECT_EQ(empty.TimeToClearSvg().find("nan"), std::string::npos);
    EXPECT_EQ(empty.MoneySvg().find("inf"), std::string::npos);
}

TEST(BalanceReport, WritesItsFilesOrSaysWhyNot) {
    TempDir dir;
    std::string error;
    // An ASSERT, because the checks below read what this call wrote.
    ASSERT_TRUE(TwoStages().Write(dir / "report", error)) << error;
    for (const char* name : {"report.md", "stages.csv", "time-to-clear.svg", "money.svg", "areas.svg"})
        EXPECT_TRUE(std::filesystem::exists(dir / "report" / name)) << name;
    // The whole file is compared, so column order, the two decimals and the final newline are all
    // fixed; the table shows the same seconds with one decimal.
    EXPECT_EQ(ReadFile(dir / "report" / "stages.csv"),
              "stage,seconds,moneyEarned,areasOpened\n1,252.40,12350,2\n2,301.00,20000,0\n");
    // A plain file stands where a parent folder would be needed, so the folder cannot be created
    // and Write has to return false with a reason.
    testing_support::WriteFile(dir / "a file", "x");
    EXPECT_FALSE(TwoStages().Write(dir / "a file" / "report", error));
    EXPECT_NE(error.find("cannot make the report folder"), std::string::npos) << error;
}
