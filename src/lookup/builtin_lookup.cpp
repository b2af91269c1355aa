// The decoder and the lookup on the table built into the tool. Kept apart so
// that a program working on tables of its own does not need the built-in data.
#include "builtin_table.h"
#include "grid_node.h"
#include "lookup.h"

int grid_node_declination(int16_t row, int16_t column)
{
    return grid_node_declination(builtin_table, row, column);
}

float lookup_declination(float latitude, float longitude)
{
    return lookup_declination(builtin_table, latitude, longitude);
}
