/*
 * Turns the bot's stage results and money samples into a Markdown table, a CSV and three
 * hand-written SVG charts. Write drives the rest: it builds every text in memory, then saves them
 * one after another and gives up at the first failure. Each chart method finds its largest values
 * first, because a Chart fixes its scale when constructed, then appends shapes to the chart's
 * string and closes it with Done. Times arrive in seconds; the charts plot minutes and the labels
 * show m:ss.
 */
#include "game/autoplay/BalanceReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

namespace game::autoplay {

namespace {

// SVG user units, with y growing downward. The margins leave a plot area of 630 by 270, from x 70
// to 700 and from y 40 to 310.
constexpr double Width = 720, Height = 360, Left = 70, Right = 20, Top = 40, Bottom = 50;

// Works character by character on the input, so the ampersand of an entity it has just written is
// not escaped again.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// A round step for about `ticks` ticks over [0, max].
double NiceStep(double max, int ticks) {
    // Written as a negation so that NaN takes this way out too, as do zero and negatives, which
    // the logarithm below could not handle.
    if (!(max > 0.0)) return 1.0;
    const double raw = max / ticks;
    // The power of ten at or below the raw step. For max 12 and 5 ticks raw is 2.4 and p is 1, so
    // 2 is too small and the step becomes 5.
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * p) return m * p;
    // Reached only if rounding in the logarithm leaves raw a shade above 10 * p.
    return 10.0 * p;
}

// The frame, the title, the axes with their ticks; x and y map data to the plot area.
struct Chart {
    double xMax, yMax;
    std::string svg;
    // An empty or all-zero data set gets a range of 1, which keeps X and Y from dividing by zero.
    Chart(const std::string& title, const std::string& xLabel, const std::string& yLabel, double xm, double ym)
        : xMax(xm > 0 ? xm : 1), yMax(ym > 0 ? ym : 1) {
        const double ys = NiceStep(yMax, 5);
        // The top is raised to a whole step, so the highest grid line lies on the plot's upper
        // edge: 12 with a step of 5 becomes 15. This has to come before the first call of Y, which
        // scales by yMax.
        yMax = std::ceil(yMax / ys) * ys;
        svg = fmt::format(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" "
            "font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"{0}\" height=\"{1}\" fill=\"white\"/>\n"
            "<text x=\"{2}\" y=\"22\" font-size=\"16\" text-anchor=\"middle\">{3}</text>\n",
            Width, Height, Width / 2, Escape(title));
        svg += fmt::format("<line x1=\"{0}\" y1=\"{1}\" x2=\"{2}\" y2=\"{1}\" stroke=\"black\"/>\n", Left,
                           Height - Bottom, Width - Right);
        svg += fmt::format("<line x1=\"{0}\" y1=\"{1}\" x2=\"{0}\" y2=\"{2}\" stroke=\"black\"/>\n", Left, Top,
                           Height - Bottom);
        // The small tolerance keeps the top line when repeated adding of a fractional step lands
        // just above yMax.
        for (double v = 0; v <= yMax + 1e-9; v += ys)
            svg += fmt::format(
                "<line x1=\"{0}\" y1=\"{1:.1f}\" x2=\"{2}\" y2=\"{1:.1f}\" stroke=\"#ddd\"/>"
                "<text x=\"{3}\" y=\"{4:.1f}\" text-anchor=\"end\">{5}</text>\n",
                Left, Y(v), Width - Right, Left - 6, Y(v) + 4, v);
        svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n", (Left + Width - Right) / 2,
                           Height - 12, Escape(xLabel));
        svg +=
            fmt::format("<text x=\"16\" y=\"{0}\" text-anchor=\"middle\" transform=\"rotate(-90 16 {0})\">{1}</text>\n",
                        (Top + Height - Bottom) / 2, Escape(yLabel));
    }
    double X(double v) const { return Left + v / xMax * (Width - Left - Right); }
    // Flipped, since SVG counts y from the top: 0 maps to 310 and yMax to 40.
    double Y(double v) const { return Height - Bottom - v / yMax * (Height - Top - Bottom); }
    void XTick(double v, const std::string& label) {
        svg += fmt::format("<text x=\"{:.1f}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n", X(v), Height - Bottom + 16,
                           Escape(label));
    }
    // Returns a closed copy; svg itself stays open.
    std::string Done() { return svg + "</svg>\n"; }
};

std::string Clock(double seconds) {
    // Rounds to whole seconds before splitting, so 59.6 gives 1:00 and not 0:60. Minutes run on
    // past an hour: 3725 gives 62:05.
    const long s = std::lround(seconds);
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

}  // namespace

std::string BalanceReport::Table() const {
    std::string out = "| stage | time to clear | seconds | money earned | areas opened | areas opened at (m:ss) |\n";
    out += "|---:|---:|---:|---:|---:|:---|\n";
    for (const auto& s : stages) {
        std::string at;
        for (const auto& o : s.openings) at += (at.empty() ? "" : ", ") + o.name + " " + Clock(o.time);
        out += fmt::format("| {} | {} | {:.1f} | {} | {} | {} |\n", s.stage, Clock(s.seconds), s.seconds, s.moneyEarned,
                           s.areasOpened, at.empty() ? "-" : at);
    }
    if (!failure.empty()) out += "\nStopped short: " + failure + "\n";
    return out;
}

std::string BalanceReport::TimeToClearSvg() const {
    double most = 0;
    for (const auto& s : stages) most = std::max(most, s.seconds / 60.0);
    // At least one slot, so that a run without a cleared stage still yields an empty chart instead
    // of a division by zero.
    const double n = static_cast<double>(std::max<std::size_t>(stages.size(), 1));
    Chart chart("Time to clear per stage", "stage", "minutes of play", n, most);
    const double slot = (Width - Left - Right) / n;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        // The bar fills the middle 70% of its slot. With three stages a slot is 210 wide, so the
        // first bar runs from 101.5 to 248.5, centred on 175, which is also where the tick at 0.5
        // falls.
        const double x = Left + static_cast<double>(i) * slot + slot * 0.15;
        const double y = chart.Y(stages[i].seconds / 60.0);
        chart.svg += fmt::format(
            "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"#4a90d9\"><title>stage {}: {}"
            "</title></rect>\n",
            x, y, slot * 0.7, Height - Bottom - y, stages[i].stage, Clock(stages[i].seconds));
        chart.XTick(static_cast<double>(i) + 0.5, std::to_string(stages[i].stage));
    }
    return chart.Done();
}

std::string BalanceReport::MoneySvg() const {
    double tMax = 0, mMax = 0;
    for (const auto& m : money) {
        tMax = std::max(tMax, m.time / 60.0);
        // Both curves share one scale, so it has to fit the larger of the two.
        mMax = std::max(mMax, static_cast<double>(std::max(m.carried, m.earned)));
    }
    Chart chart("Money over time", "minutes of play", "money", tMax, mMax);
    // The accessor passed as value picks the field to plot. The legend row depends on the colour's
    // first hex digit: a 4 puts the name on the upper row, anything else on the lower, so changing
    // a colour can move its label.
    auto line = [&](auto value, const char* colour, const char* name) {
        std::string points;
        for (const auto& m : money)
            points += fmt::format("{:.1f},{:.1f} ", chart.X(m.time / 60.0), chart.Y(static_cast<double>(value(m))));
        chart.svg +=
            fmt::format("<polyline fill=\"none\" stroke=\"{}\" stroke-width=\"2\" points=\"{}\"/>\n", colour, points);
        chart.svg += fmt::format("<text x=\"{}\" y=\"{}\" fill=\"{}\">{}</text>\n", Left + 10,
                                 Top + (colour[1] == '4' ? 14 : 30), colour, name);
    };
    line([](const MoneySample& m) { return m.earned; }, "#4a90d9", "earned in all");
    line([](const MoneySample& m) { return m.carried; }, "#d9774a", "in hand");
    // Where each stage ended.
    double t = 0;
    for (const auto& s : stages) {
        // A stage holds only its own duration, so the ends are running sums: stages of 4 and 6
        // minutes draw lines at 4 and 10.
        t += s.seconds / 60.0;
        chart.svg += fmt::format(
            "<line x1=\"{0:.1f}\" y1=\"{1}\" x2=\"{0:.1f}\" y2=\"{2}\" stroke=\"#999\" "
            "stroke-dasharray=\"4 3\"/>\n",
            chart.X(t), Top, Height - Bottom);
    }
    // Unlike yMax, xMax is not rounded up, so the last tick may stop short of the right edge: 13
    // minutes gives ticks at 0, 5 and 10.
    for (double v = 0, step = NiceStep(chart.xMax, 6); v <= chart.xMax + 1e-9; v += step)
        chart.XTick(v, fmt::format("{}", v));
    return chart.Done();
}

std::string BalanceReport::AreasSvg() const {
    double most = 0;
    for (const auto& s : stages) most = std::max(most, s.seconds / 60.0);
    // Openings count toward the scale as well as clears, so no circle lands above the plot.
    for (const auto& s : stages)
        for (const auto& o : s.openings) most = std::max(most, o.time / 60.0);
    const double n = static_cast<double>(std::max<std::size_t>(stages.size(), 1));
    Chart chart("When each area opened", "stage", "minutes into the stage", n, most);
    const double slot = (Width - Left - Right) / n;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const double x = Left + (static_cast<double>(i) + 0.5) * slot;
        for (const auto& o : stages[i].openings)
            chart.svg += fmt::format(
                "<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"4\" fill=\"#4aa35a\"><title>stage {}: {} at {}</title>"
                "</circle>\n",
                x, chart.Y(o.time / 60.0), stages[i].stage, Escape(o.name), Clock(o.time));
        // The clear, for comparison.
        chart.svg += fmt::format(
            "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#d94a4a\" "
            "stroke-width=\"2\"/>\n",
            x - slot * 0.3, chart.Y(stages[i].seconds / 60.0), x + slot * 0.3, chart.Y(stages[i].seconds / 60.0));
        chart.XTick(static_cast<double>(i) + 0.5, std::to_string(stages[i].stage));
    }
    return chart.Done();
}

bool BalanceReport::Write(const std::filesystem::path& dir, std::string& error) const {
    std::error_code ec;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot make the report folder " + dir.string() + ": " + ec.message();
        return false;
    }
    std::string csv = "stage,seconds,moneyEarned,areasOpened\n";
    for (const auto& s : stages)
        csv += fmt::format("{},{:.2f},{},{}\n", s.stage, s.seconds, s.moneyEarned, s.areasOpened);
    // The image links are relative and must match the file names in the list below.
    const std::string md = "# Balance report\n\n" + Table() +
                           "\n![Time to clear](time-to-clear.svg)\n\n![Money over time](money.svg)\n\n"
                           "![When each area opened](areas.svg)\n";
    const std::pair<const char*, std::string> files[] = {{"report.md", md},
                                                         {"stages.csv", csv},
                                                         {"time-to-clear.svg", TimeToClearSvg()},
                                                         {"money.svg", MoneySvg()},
                                                         {"areas.svg", AreasSvg()}};
    for (const auto& [name, text] : files) {
        const auto path = dir / name;
        // Binary mode keeps line endings the same on every platform, and an earlier report is
        // overwritten.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        // Text may still sit in the stream's buffer, so a full disk might show only on flushing. A
        // failed open is caught by the same check, as writing to a failed stream does nothing.
        // Files written before the failure stay in place.
        out.flush();
        if (!out) {
            error = "cannot write " + path.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace game::autoplay
