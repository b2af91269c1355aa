#include "lookup.h"

#include <cmath>

#include "grid_node.h"

static double clamp(double value, double low, double high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

// The multiple of GRID_STEP at or below a coordinate. The quotient and its
// floor are single-precision values: that rounding decides the cell of a
// point just below a grid line, and the results depend on it.
static int cell_corner(double degrees)
{
    float quotient = static_cast<float>(degrees / GRID_STEP);
    float whole = std::floor(quotient);
    return static_cast<int>(whole * static_cast<double>(GRID_STEP));
}

// Declination is an angle: nodes of 175 and -175 lie 10 degrees apart across
// the half turn, not 350 degrees apart through zero. A difference of more
// than half a turn is taken the short way round; smaller ones, which is all
// of them away from the magnetic poles, are left exactly as they are.
static double short_way(double difference)
{
    if (difference > 180)
        return difference - 360;
    if (difference < -180)
        return difference + 360;
    return difference;
}

float lookup_declination(const table_view &table, float latitude, float longitude)
{
    if (std::isnan(latitude) || std::isnan(longitude))
        return NAN;

    double lat = clamp(latitude, -90.0, 90.0);
    double lon = clamp(longitude, -180.0, 180.0);
    int lat0 = cell_corner(lat);
    int lon0 = cell_corner(lon);
    int row = (lat0 + 90) / GRID_STEP;
    int column = (lon0 + 180) / GRID_STEP;

    // On the last row or column the far side of the cell lies outside the
    // grid. Its weight is zero there, so the edge nodes stand in for it and
    // nothing outside the grid is read.
    int16_t row0 = static_cast<int16_t>(row);
    int16_t column0 = static_cast<int16_t>(column);
    int16_t row1 = static_cast<int16_t>(row < GRID_ROWS - 1 ? row + 1 : row);
    int16_t column1 = static_cast<int16_t>(column < GRID_COLS - 1 ? column + 1 : column);
    int a = grid_node_declination(table, row0, column0);
    int b = grid_node_declination(table, row0, column1);
    int c = grid_node_declination(table, row1, column1);
    int d = grid_node_declination(table, row1, column0);

    double t = (lon - lon0) / GRID_STEP;
    float south = static_cast<float>(a + t * short_way(b - a));
    float north = static_cast<float>(d + t * short_way(c - d));
    double s = (lat - lat0) / GRID_STEP;
    double result = south + s * short_way(static_cast<double>(north) - south);
    return static_cast<float>(short_way(result));
}
