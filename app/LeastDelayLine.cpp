#include "app/LeastDelayLine.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

constexpr std::int64_t kSecondNs = 1'000'000'000;
// Stamps further than this from whole seconds after the edge are no pulse's (a spike, a stalled read).
constexpr std::int64_t kFarNs = 60'000'000;

struct Point {
    std::int64_t x; // whole seconds, this edge's 0 and the others' before it negative
    std::int64_t y; // the stamp carried to this edge, less this edge's stamp
};

// Whether b lies on or above the line from a to c (a.x < b.x < c.x): no corner of the hull under them.
bool OnOrAbove(const Point& a, const Point& b, const Point& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) <= 0;
}

} // namespace

void LeastDelayLine::Add(std::int64_t edgeNs) {
    m_stamps.push_back(edgeNs);
    while (edgeNs - m_stamps.front() > kSeconds * kSecondNs + kSecondNs / 2) {
        m_stamps.pop_front();
    }
}

LeastDelayLine::Fit LeastDelayLine::At(std::int64_t edgeNs, std::int64_t rateNs) const {
    std::vector<Point> points;
    points.reserve(m_stamps.size() + 1);
    for (const std::int64_t stamp : m_stamps) {
        const std::int64_t span = edgeNs - stamp;
        const std::int64_t whole = (span + kSecondNs / 2) / kSecondNs;
        const std::int64_t carried = stamp + whole * (kSecondNs + rateNs);
        if (whole >= 1 && whole <= kSeconds + 1 && carried - edgeNs <= kFarNs && edgeNs - carried <= kFarNs) {
            points.push_back({-whole, carried - edgeNs});
        }
    }
    points.push_back({0, 0});
    if (points.size() < kLeastStamps || -points.front().x < kLeastSeconds) {
        return {};
    }
    // The lower hull, left to right (the stamps come in order; one stamp a second at most).
    std::vector<Point> hull;
    for (const Point& p : points) {
        while (hull.size() >= 2 && OnOrAbove(hull[hull.size() - 2], hull.back(), p)) {
            hull.pop_back();
        }
        hull.push_back(p);
    }
    // Of the lines under every stamp, the one highest at their middle second: the hull's edge across it.
    const double middle = static_cast<double>(points.front().x) / 2.0;
    std::size_t edge = 0;
    while (edge + 2 < hull.size() && static_cast<double>(hull[edge + 1].x) < middle) {
        ++edge;
    }
    const Point& a = hull[edge];
    const Point& b = hull[edge + 1];
    const double slope = static_cast<double>(b.y - a.y) / static_cast<double>(b.x - a.x);
    const auto under = [&](const Point& p) {
        return static_cast<double>(p.y - a.y) - slope * static_cast<double>(p.x - a.x);
    };
    // The earliest stamp of each quarter of the span close above the line: a bent envelope lies well above
    // some part of its stamps.
    std::array<double, 4> quarterLeast;
    quarterLeast.fill(std::numeric_limits<double>::max());
    const std::int64_t span = -points.front().x;
    for (const Point& p : points) {
        const auto quarter = std::min<std::size_t>(static_cast<std::size_t>((p.x + span) * 4 / (span + 1)), 3);
        quarterLeast[quarter] = std::min(quarterLeast[quarter], under(p));
    }
    const bool bent = std::any_of(quarterLeast.begin(), quarterLeast.end(),
                                  [](double least) { return least > static_cast<double>(kQuarterNs); });
    // Over a delay spread evenly, the earliest of a quarter's stamps lies about four times the height of
    // the lowest quarter of them over their count and one above the least: how far the line may lie above
    // it at its ends. (The lowest quarter: a loaded machine reads most stamps close to the pulse and the
    // others milliseconds late, and the late ones tell nothing of the floor.)
    std::vector<double> heights;
    heights.reserve(points.size());
    for (const Point& p : points) {
        heights.push_back(under(p));
    }
    const auto lowQuarter = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 4);
    std::nth_element(heights.begin(), lowQuarter, heights.end());
    const double perQuarter = static_cast<double>(points.size()) / 4.0;
    const bool loose = 4.0 * *lowQuarter / (perQuarter + 1.0) > static_cast<double>(kLooseNs);
    Fit fit;
    fit.known = !bent && !loose;
    fit.bent = bent;
    fit.aboveNs = static_cast<std::int64_t>(-(static_cast<double>(a.y) - slope * static_cast<double>(a.x)));
    fit.rateNs = rateNs + static_cast<std::int64_t>(slope);
    return fit;
}
