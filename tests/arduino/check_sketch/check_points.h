// The points and years the checking sketch asks the library about, and the
// host asks the same header: ordinary places, the poles and the date line,
// longitudes that wrap, refused latitudes, and years at and beyond the
// model's validity; then a scan of one point in every cell of the 5-degree
// grid, so that every place of a cell in its row's sections (the first
// column of a section, the last, the one whose east node opens the next
// section, the grid's last column and row) and so every path of the
// decoders the sketch links is taken.
#ifndef CHECK_POINTS_H
#define CHECK_POINTS_H

#include "declination.h"

enum { CHECK_POINT_COUNT = 24 };

// Latitude, longitude, year.
static const float check_points[CHECK_POINT_COUNT][3] DECL_FLASH = {
    {45.5f, -122.7f, 2027.5f},  {-33.9f, 18.4f, 2026.0f},   {51.5f, -0.1f, 2025.0f},
    {35.7f, 139.7f, 2029.99f},  {-77.8f, 166.7f, 2028.25f}, {64.8f, -147.7f, 2027.0f},
    {0.0f, 0.0f, 2025.5f},      {-90.0f, 0.0f, 2026.5f},    {90.0f, 180.0f, 2027.5f},
    {89.9f, -179.9f, 2028.0f},  {-89.9f, 179.9f, 2029.0f},  {12.5f, 180.0f, 2025.1f},
    {12.5f, -180.0f, 2025.1f},  {40.0f, 200.0f, 2026.7f},   {40.0f, -160.0f, 2026.7f},
    {-20.0f, 540.0f, 2027.3f},  {-20.0f, -725.0f, 2027.3f}, {72.3f, -40.1f, 2028.8f},
    {-54.8f, -68.3f, 2024.99f}, {19.4f, -99.1f, 2030.0f},   {90.5f, 0.0f, 2027.5f},
    {-91.0f, 10.0f, 2027.5f},   {85.0f, 130.0f, 2027.5f},   {-64.0f, 137.0f, 2026.2f},
};

// Scan point k (0..SCAN_POINT_COUNT - 1): cell (r, c) of the grid, row
// after row, at a place within it that moves from cell to cell in halves
// of a degree (on the nodes too), and a year within the rates' validity.
// Exact in float, on the board and the host alike.
enum { SCAN_COLUMNS = 72, SCAN_POINT_COUNT = 36 * 72 };
static inline void scan_point(int k, float *latitude, float *longitude, float *year)
{
    int r = k / SCAN_COLUMNS, c = k % SCAN_COLUMNS;
    *latitude = (float)(-90 + 5 * r) + 0.5f * (float)((r * 7 + c * 3) % 10);
    *longitude = (float)(-180 + 5 * c) + 0.5f * (float)((r * 5 + c * 7) % 10);
    *year = 2025.0f + 0.125f * (float)((r * 3 + c) % 40);
}

#endif
