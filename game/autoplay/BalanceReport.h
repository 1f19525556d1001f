// The balance report a designer tunes goals and costs with: a table of every cleared stage and three plots
// (time to clear per stage, money over time, when each area opened), drawn as SVG by our own code.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/autoplay/AutoplayBot.h"

namespace game::autoplay {

struct BalanceReport {
    std::vector<StageResult> stages;
    std::vector<MoneySample> money;
    std::string failure;  // why the run stopped short, or empty

    // The table as Markdown: stage, time to clear, money earned, areas opened, the opening times.
    std::string Table() const;
    // One chart each.
    std::string TimeToClearSvg() const;
    std::string MoneySvg() const;
    std::string AreasSvg() const;
    // report.md, stages.csv and the three .svg files into `dir` (made when missing). False with `error` set
    // when something could not be written.
    bool Write(const std::filesystem::path& dir, std::string& error) const;
};

}  // namespace game::autoplay
