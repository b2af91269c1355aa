// Error bounds: the block of a point, its code and the check.
#include "bounds_read.h"
#include "interpolate.h"
#include "quantity_range.h"

bool read_bounds(const decl_table *table, decl_bounds *bounds) {
    const decl_bounds *b = &table->bounds;
    bounds->codes = read_pointer(&b->codes);
    if (bounds->codes == 0)
        return false;
    bounds->unit = read_float(&b->unit);
    bounds->rows = read_i16(&b->rows);
    bounds->columns = read_i16(&b->columns);
    bounds->model_error = read_float(&b->model_error);
    bounds->model_error_h = read_float(&b->model_error_h);
    return true;
}

// 2^(j / 8) for j = 0..7.
static const float EIGHTHS[DECL_BOUND_STEPS] DECL_FLASH = {
    1.0f, 1.09050773f, 1.18920712f, 1.29683955f, 1.41421356f, 1.54221083f, 1.68179283f, 1.83400808f,
};

float bound_of_code(float unit, uint8_t code) {
    // 2^(code / 8) as the float whose exponent that is: no call for it.
    uint32_t bits = static_cast<uint32_t>(127 + (code >> 3)) << 23;
    float doublings;
    __builtin_memcpy(&doublings, &bits, sizeof doublings);
    return unit * doublings * read_float(EIGHTHS + (code & 7));
}

// The block, 0..count - 1, of an offset 0..span into a span cut in count.
static int16_t block_of(real offset, real span, int16_t count) {
    int16_t k = static_cast<int16_t>(offset * count / span);
    return k < count ? k : static_cast<int16_t>(count - 1);
}

bool bound_block(const decl_bounds &bounds, float latitude, float longitude, uint16_t *block) {
    // The cell's test of the domain, and its wrap of the longitude.
    grid_cell cell;
    grid_geometry grid;
    set_default_grid(&grid);
    if (!locate_cell(grid, latitude, longitude, &cell))
        return false;
    real lat = static_cast<real>(latitude) + 90;
    real lon = wrapped_degrees(longitude) + 180;
    int16_t r = block_of(lat, 180, bounds.rows);
    int16_t c = block_of(lon, 360, bounds.columns);
    *block = static_cast<uint16_t>(r * bounds.columns + c);
    return true;
}

bool bound_at(const decl_table *table, float latitude, float longitude, float *bound) {
    decl_bounds b;
    uint16_t block;
    if (!read_bounds(table, &b) || !bound_block(b, latitude, longitude, &block))
        return false;
    *bound = bound_of_code(b.unit, read_u8(b.codes + block));
    return true;
}

// A float within 0..limit (NaN fails every compare).
static bool within(float x, float limit) {
    return x >= 0 && x <= limit;
}

// The block counts, a unit above 0 and finite model terms at least 0, of
// the quantity and scale the table says; every code stands for a bound.
decl_error check_bounds(const decl_table *table) {
    decl_bounds b;
    quantity_range range;
    if (!read_bounds(table, &b))
        return read_u8(&table->form) == DECL_FORM_BOUNDS ? DECL_ERROR_BOUNDS : DECL_OK;
    if (!range_of(read_u8(&table->quantity), &range) || read_float(&table->scale) != range.scale)
        return DECL_ERROR_FORM;
    const float most = 3.0e38f;
    if (b.rows < 1 || b.rows > DECL_BOUND_MAX_ROWS || b.columns < 1 || b.columns > DECL_BOUND_MAX_COLUMNS ||
        !(b.unit > 0) || !within(b.unit, most) || !within(b.model_error, most) ||
        !within(b.model_error_h, most) || !within(bound_of_code(b.unit, 255), most))
        return DECL_ERROR_BOUNDS;
    return DECL_OK;
}
