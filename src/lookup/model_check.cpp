// decl_check of a model-form table: the fixed fields in their ranges, and
// the bytes exactly what the degree and the widths take, so that the
// evaluator reads nothing past them.
#define DECLINATION_LINKS_MODEL
#include "model_read.h"
#include "rates_pair.h"

// x within [least, most], both finite, on the bits.
static bool between(float x, float least, float most) {
    // Both bounds are included. The finiteness test comes first because ordered_bits puts a NaN
    // beyond infinity. -0.0 orders just below 0.0 (0x7fffffff against 0x80000000), so a least of
    // 0.0f refuses it.
    return is_finite_bits(x) && ordered_bits(x) >= ordered_bits(least) && ordered_bits(x) <= ordered_bits(most);
}

static decl_error check_frame(const decl_table *table, const model_frame &f) {
    float from = read_float(&table->valid_from), until = read_float(&table->valid_until);
    if (!is_finite_bits(from) || !is_finite_bits(until) || !within_years(from, from, until) ||
        !between(until - from, 0.0f, static_cast<float>(DECL_MODEL_MAX_YEARS)))
        return DECL_ERROR_MODEL_VALIDITY;
    if (!within_years(read_float(&table->date), from, until))
        return DECL_ERROR_MODEL_EPOCH;
    // Without rates the rate step must be all zero bits, so even -0.0 is refused. The two heights
    // are compared by order only once both are known to be finite, and equal heights fail.
    if (!between(f.step, 0.001f, 1000.0f) ||
        (f.rates ? !between(f.rate_step, 0.001f, 100.0f) : float_bits(f.rate_step) != 0) ||
        !between(f.radius_km, 6000.0f, 7000.0f) || !between(f.a_km, 6000.0f, 7000.0f) ||
        !between(f.e2, 0.0f, 0.01f) || !between(f.lowest_km, -50.0f, 1000.0f) ||
        !between(f.highest_km, -50.0f, 1000.0f) || !(ordered_bits(f.lowest_km) < ordered_bits(f.highest_km)))
        return DECL_ERROR_MODEL_FRAME;
    return DECL_OK;
}

// Every width within the form's, and the padding of a stream's last byte 0.
static bool padding_clear(const uint8_t *stream, uint16_t bits) {
    // For 13 bits, spare is 3 and the low three bits of byte 1 must be 0. For 16 bits, or none,
    // spare is 0 and nothing is read, since that byte would lie past the stream.
    uint8_t spare = static_cast<uint8_t>((8u - bits % 8u) % 8u);
    return spare == 0 || (read_u8(stream + bits / 8u) & ((1u << spare) - 1u)) == 0;
}

// The order matters: each test makes the next read sound. The header's length is checked before
// the degree is read, the room for the widths before the widths, their range before stream_bits
// adds them up, and the exact byte count before the padding is looked at.
decl_error check_model_table(const decl_table *table) {
    decl_packed p = read_packed(&table->packed);
    if (read_u8(&table->quantity) < DECL_QUANTITY_DECLINATION ||
        read_u8(&table->quantity) > DECL_QUANTITY_TOTAL || !is_one(read_float(&table->scale)))
        return DECL_ERROR_FORM;
    if (read_u8(&table->grid.step) != 0 || read_u8(&table->grid.node_divisions) != 0 ||
        read_i16(&table->grid.first_latitude) != 0 || read_i16(&table->grid.first_longitude) != 0)
        return DECL_ERROR_DESIGN;
    if (p.bytes == nullptr || p.row_offsets != nullptr || p.section_offsets != nullptr || p.row_count != 0 ||
        p.byte_count < DECL_MODEL_HEADER_BYTES)
        return DECL_ERROR_MODEL_COUNTS;
    uint8_t degree = read_u8(p.bytes);
    if (degree < 1 || degree > DECL_MODEL_MAX_DEGREE)
        return DECL_ERROR_MODEL_DEGREE;
    uint8_t flags = read_u8(p.bytes + 1);
    if ((flags & ~1u) != 0)
        return DECL_ERROR_MODEL_COUNTS;
    // Only bit 0 can be set by now. With it, a second run of widths, one for each degree, follows
    // the main one: degree 2 takes 4 widths instead of 2.
    bool rates = flags != 0;
    int16_t widths = static_cast<int16_t>(rates ? 2 * degree : degree);
    if (p.byte_count < DECL_MODEL_HEADER_BYTES + widths)
        return DECL_ERROR_MODEL_COUNTS;
    for (int16_t k = 0; k < widths; k++)
        if ((read_u8(p.bytes + DECL_MODEL_HEADER_BYTES + k) & DECL_MODEL_WIDTH_BITS) > DECL_MODEL_MAX_WIDTH)
            return DECL_ERROR_MODEL_WIDTHS;
    const uint8_t *w = p.bytes + DECL_MODEL_HEADER_BYTES;
    uint16_t main_bits = stream_bits(w, degree), rate_bits = rates ? stream_bits(w + degree, degree) : 0;
    uint16_t main_bytes = static_cast<uint16_t>((main_bits + 7u) / 8u);
    // Each stream is rounded up to whole bytes on its own, so 13 bits take 2. The count must be
    // equal, which refuses trailing bytes as well as missing ones.
    if (static_cast<uint16_t>(p.byte_count) != DECL_MODEL_HEADER_BYTES + widths + main_bytes + (rate_bits + 7u) / 8u)
        return DECL_ERROR_MODEL_COUNTS;
    if (!padding_clear(w + widths, main_bits) || !padding_clear(w + widths + main_bytes, rate_bits))
        return DECL_ERROR_MODEL_COUNTS;
    model_frame f;
    read_model_frame(table, &f);
    return check_frame(table, f);
}
