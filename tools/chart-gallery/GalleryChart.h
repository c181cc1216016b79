// The chart gallery's charts: each graph style drawn from a small fixed data set (three groups of five items;
// the styles that read their groups in pairs, triples or quadruples get as many as they need, and a style
// gets the data and settings a user would choose for it), with a title and one display over the rest of the
// gallery's picture.
#pragma once

#include <vector>

class SRGraph;

namespace chartgallery {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

struct GalleryStyle {
    int graph;
    const char* name;
};

// The data a chart is drawn from: the gallery's own, or one a user's data may be like.
enum class GalleryData {
    Standard,
    Negative,   // the values less 4: below and above 0
    OnePoint,   // the first item (the first pair of the XY styles) of each group only
    ManyPoints, // 120 items to a group
    Empty,      // no data yet
    LongNames,  // a title and series names longer than the picture is wide
    Huge,       // the values times 1e200
};

struct GalleryDataSet {
    GalleryData data;
    const char* name;
};

// Every data set, the gallery's own first.
const std::vector<GalleryDataSet>& GalleryDataSets();

// Every graph style of the renderer's routine table, in order, with the name of its picture.
const std::vector<GalleryStyle>& GalleryStyles();

// The chart laid out for a picture of the size given; the title keeps its 40 pixels where the picture has
// room.
void BuildGalleryChart(SRGraph& chart, int graph, const char* name, int width = kWidth, int height = kHeight,
                       GalleryData data = GalleryData::Standard);

} // namespace chartgallery
