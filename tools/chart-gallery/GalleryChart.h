// The chart gallery's charts: each graph style drawn from a small fixed data set (three groups of five items;
// the styles that read their groups in pairs, triples or quadruples get as many as they need), with a title
// and one display over the rest of the gallery's picture.
#pragma once

class SRGraph;

namespace chartgallery {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

void BuildGalleryChart(SRGraph& chart, int graph, const char* name);

} // namespace chartgallery
