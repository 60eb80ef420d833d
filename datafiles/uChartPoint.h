// One point of a chart series: X seconds since the start time, Y the value.
#pragma once

namespace axo {

struct TChartPoint {
    double X = 0;
    double Y = 0;
};

}  // namespace axo
