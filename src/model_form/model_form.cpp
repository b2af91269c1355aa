// Packing a model's coefficients into the model form, and reading them back.
#include "model_form.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// The Schmidt factors the prepared coefficients carry (field_model.h), to
// take them back out.
static void schmidt_factors(double s[FIELD_SIZE][FIELD_SIZE]) {
    // Must stay the same recurrence the prepared coefficients were scaled with, or dividing by it
    // would not give back plain nT. No factor with m <= n is zero, so the division is defined.
    s[0][0] = 1.0;
    for (int n = 1; n <= FIELD_MAX_DEGREE; n++) {
        s[n][0] = s[n - 1][0] * (2 * n - 1) / n;
        for (int m = 1; m <= n; m++)
            s[n][m] = s[n][m - 1] * std::sqrt(static_cast<double>((n - m + 1) * (m == 1 ? 2 : 1)) / (n + m));
    }
}

// The coefficients in the form's order: order m outer, degree n inner, g
// then (m > 0) h. Calls term(n, m, is_h) for each.
template<class F>
static void each_term(int degree, F term) {
    // There is no degree 0 term, so order 0 starts at n = 1. Degree 2 gives g10, g20, g11, h11,
    // g21, h21, g22, h22: degree * (degree + 2) = 8 terms. The encoder and the decoder both walk
    // this order, and the stream holds no other marker of which term is which.
    for (int m = 0; m <= degree; m++)
        for (int n = m > 1 ? m : 1; n <= degree; n++) {
            term(n, m, false);
            if (m > 0)
                term(n, m, true);
        }
}

namespace {
// Appends two's complement numbers, highest bit first, with no padding between them. It only sets
// bits and never clears them, so the bytes must be zero beforehand; encode_model_form clears the
// whole form first. Putting -3 in 3 bits writes 101, making the first byte 0xA0.
struct bit_writer {
    uint8_t *bytes;
    int bit = 0;
    void put(long value, int width) {
        for (int k = width - 1; k >= 0; k--) {
            if ((static_cast<unsigned long>(value) >> k) & 1u)
                bytes[bit / 8] = static_cast<uint8_t>(bytes[bit / 8] | (0x80u >> (bit % 8)));
            bit++;
        }
    }
    // Bytes used so far, a partly filled last byte counted whole.
    int byte_end() const { return (bit + 7) / 8; }
};

// The inverse of bit_writer. It has no bound of its own: decode_model_form checks the byte count
// against the widths before reading.
struct bit_reader {
    const uint8_t *bytes;
    int bit = 0;
    long get(int width) {
        long value = 0;
        for (int k = 0; k < width; k++, bit++)
            value = value * 2 + ((bytes[bit / 8] >> (7 - bit % 8)) & 1);
        // Restores the sign: 3 bits 101 read as 5, which is at least 4, so 5 - 8 = -3. A width of
        // 0 consumes nothing and gives 0.
        if (width > 0 && value >= (1L << (width - 1)))
            value -= 1L << width;
        return value;
    }
    int byte_end() const { return (bit + 7) / 8; }
};
}  // namespace

// Narrows to a float and stores its bits lowest byte first, whatever the host's byte order.
static void put_float(uint8_t *at, double value) {
    float f = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int k = 0; k < 4; k++)
        at[k] = static_cast<uint8_t>(bits >> (8 * k));
}

static double get_float(const uint8_t *at) {
    uint32_t bits = 0;
    for (int k = 0; k < 4; k++)
        bits |= static_cast<uint32_t>(at[k]) << (8 * k);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Whether a value is a two's complement number of width bits (0 bits:
// only 0).
static bool fits(long value, int width) {
    if (width == 0)
        return value == 0;
    const long half = 1L << (width - 1);
    return value >= -half && value < half;
}

// The least width that holds every value.
static int width_of(const long *values, int count) {
    // The width only grows, since a number that fits one width fits every wider one. For 5 and -8
    // it ends at 4 bits, which hold -8 to 7; 8 would need 5.
    int width = 0;
    for (int i = 0; i < count; i++)
        while (!fits(values[i], width))
            width++;
    return width;
}

// Each degree's numbers (value / its step rounded) and its width, the
// degree's step the step over 2^shifts[n - 1]; false when a width exceeds
// the most.
static bool quantize(const double v[2][FIELD_SIZE][FIELD_SIZE], int degree, double step, const int *shifts,
                     long q[2][FIELD_SIZE][FIELD_SIZE], int *widths, int *too_wide) {
    // Index 0 of v and q is g, 1 is h. Order 0 has no h, so degree n has 2n + 1 numbers. With a
    // step of 1 and a shift of 1 the degree's step is 0.5, and 10.3 is stored as 21, read back as
    // 10.5.
    for (int n = 1; n <= degree; n++) {
        long values[2 * FIELD_SIZE];
        int count = 0;
        const double degree_step = std::ldexp(step, -shifts[n - 1]);
        for (int m = 0; m <= n; m++)
            for (int k = 0; k < (m > 0 ? 2 : 1); k++)
                values[count++] = q[k][n][m] = std::lround(v[k][n][m] / degree_step);
        widths[n - 1] = width_of(values, count);
        if (widths[n - 1] > DECL_MODEL_MAX_WIDTH) {
            *too_wide = n;
            return false;
        }
    }
    return true;
}

// The finest shift up to `most` at which degree n's numbers take at most
// DECL_MODEL_MAX_WIDTH bits.
static int finest_shift(const double v[2][FIELD_SIZE][FIELD_SIZE], int n, double step, int most) {
    // Tries the finest step first. Shift 0 is returned without a test; quantize then finds whether
    // the numbers fit and names the degree if they do not.
    for (int shift = most; shift > 0; shift--) {
        long values[2 * FIELD_SIZE];
        int count = 0;
        for (int m = 0; m <= n; m++)
            for (int k = 0; k < (m > 0 ? 2 : 1); k++)
                values[count++] = std::lround(v[k][n][m] / std::ldexp(step, -shift));
        if (width_of(values, count) <= DECL_MODEL_MAX_WIDTH)
            return shift;
    }
    return 0;
}

// Checks the options, recovers the coefficients in nT, chooses shifts and widths, and only then
// writes the bytes, since the widths stand ahead of the streams they describe.
bool encode_model_form(const field_model &model, double date, const model_form_options &options,
                       model_form *out, char *why, int why_size) {
    *out = model_form{};
    const int block_index = field_block_for(model, date);
    const field_block &block = model.block[block_index];
    // The table keeps its date as a float, so the coefficients are prepared at that rounded date
    // and the two agree.
    const float table_date = static_cast<float>(date);
    const int most = model.degree < DECL_MODEL_MAX_DEGREE ? model.degree : DECL_MODEL_MAX_DEGREE;
    if (options.degree < 1 || options.degree > most) {
        std::snprintf(why, why_size, "degree %d: the model %s goes to degree %d (the form holds at most %d)",
                      options.degree, model.name, model.degree, DECL_MODEL_MAX_DEGREE);
        return false;
    }
    // Written as negated ranges so that a NaN step is refused too. The rate step counts only when
    // rates are packed.
    if (!(options.step_nt >= 0.001 && options.step_nt <= 1000) ||
        (options.secular_variation && !(options.rate_step_nt >= 0.001 && options.rate_step_nt <= 100))) {
        std::snprintf(why, why_size, "a coefficient step of %g nT and a rate step of %g nT a year: not in use",
                      options.step_nt, options.rate_step_nt);
        return false;
    }
    // The last year itself is outside: the range is half open.
    if (!(table_date >= block.first_year && table_date < block.last_year) ||
        block.last_year - block.first_year > DECL_MODEL_MAX_YEARS) {
        std::snprintf(why, why_size, "the date %g lies outside the years of %s (%g to %g)", date, model.name,
                      block.first_year, block.last_year);
        return false;
    }
    double schmidt[FIELD_SIZE][FIELD_SIZE] = {};
    schmidt_factors(schmidt);
    field_at_date at, rate;
    prepare_field_from(model, block_index, table_date, &at);
    prepare_field_rate(model, table_date, &rate);
    // Static, so calls share these arrays and must not overlap.
    static double v[2][FIELD_SIZE][FIELD_SIZE], r[2][FIELD_SIZE][FIELD_SIZE];
    for (int n = 1; n <= options.degree; n++)
        for (int m = 0; m <= n; m++) {
            v[0][n][m] = at.g[n][m] / schmidt[n][m];
            v[1][n][m] = at.h[n][m] / schmidt[n][m];
            r[0][n][m] = rate.g[n][m] / schmidt[n][m];
            r[1][n][m] = rate.h[n][m] / schmidt[n][m];
        }
    static long q[2][FIELD_SIZE][FIELD_SIZE], qr[2][FIELD_SIZE][FIELD_SIZE];
    const int no_shifts[DECL_MODEL_MAX_DEGREE] = {};
    // Held to 0..7 because the shift has three bits above the width in its byte.
    const int fine = options.fine_shift < 0 ? 0 : options.fine_shift > 7 ? 7 : options.fine_shift;
    for (int n = 1; n <= options.degree; n++)
        out->shifts[n - 1] = n == 1 ? 0 : finest_shift(v, n, options.step_nt, fine);
    int too_wide = 0;
    if (!quantize(v, options.degree, options.step_nt, out->shifts, q, out->widths, &too_wide) ||
        (options.secular_variation &&
         !quantize(r, options.degree, options.rate_step_nt, no_shifts, qr, out->rate_widths, &too_wide))) {
        std::snprintf(why, why_size, "a step of %g nT: degree %d's coefficients need more than %d bits",
                      options.step_nt, too_wide, DECL_MODEL_MAX_WIDTH);
        return false;
    }

    const int degree = options.degree;
    uint8_t *b = out->bytes;
    b[0] = static_cast<uint8_t>(degree);
    b[1] = options.secular_variation ? 1 : 0;
    put_float(b + 2, options.step_nt);
    put_float(b + 6, options.secular_variation ? options.rate_step_nt : 0.0);
    put_float(b + 10, MODEL_REFERENCE_RADIUS_KM);
    put_float(b + 14, MODEL_ELLIPSOID_A_KM);
    put_float(b + 18, MODEL_ELLIPSOID_E2);
    put_float(b + 22, MODEL_LOWEST_KM);
    put_float(b + 26, MODEL_HIGHEST_KM);
    int at_byte = DECL_MODEL_HEADER_BYTES;
    // A width of 11 with a shift of 1 is stored as 11 + 32 = 43. Rate widths go in without a
    // shift.
    for (int n = 1; n <= degree; n++)
        b[at_byte++] = static_cast<uint8_t>(out->widths[n - 1] | out->shifts[n - 1] << 5);
    if (options.secular_variation)
        for (int n = 1; n <= degree; n++)
            b[at_byte++] = static_cast<uint8_t>(out->rate_widths[n - 1]);
    bit_writer main_bits{b + at_byte};
    each_term(degree, [&](int n, int m, bool is_h) { main_bits.put(q[is_h][n][m], out->widths[n - 1]); });
    at_byte += main_bits.byte_end();
    if (options.secular_variation) {
        // The rates start on a fresh byte, after the main stream's padding; the decoder does the
        // same.
        bit_writer rate_bits{b + at_byte};
        each_term(degree, [&](int n, int m, bool is_h) { rate_bits.put(qr[is_h][n][m], out->rate_widths[n - 1]); });
        at_byte += rate_bits.byte_end();
    }
    out->byte_count = at_byte;
    out->degree = degree;
    out->secular_variation = options.secular_variation;
    out->date = table_date;
    out->valid_from = static_cast<float>(block.first_year);
    out->valid_until = static_cast<float>(block.last_year);
    return true;
}

// The table points into form.bytes and copies nothing, so the form must outlive it.
decl_table model_form_table(const model_form &form, uint8_t quantity) {
    decl_table t{};
    t.form = DECL_FORM_MODEL;
    t.quantity = quantity;
    t.scale = 1.0f;
    t.date = form.date;
    t.valid_from = form.valid_from;
    t.valid_until = form.valid_until;
    t.packed.bytes = form.bytes;
    t.packed.byte_count = static_cast<int16_t>(form.byte_count);
    t.form_code = &decl_model_code;
    return t;
}

static bool refuse(char *why, int why_size, const char *what) {
    std::snprintf(why, why_size, "%s", what);
    return false;
}

// Each check comes before the reads that rely on it. A refusal can leave *out partly filled, so it
// is to be used only when this returns true.
bool decode_model_form(const uint8_t *bytes, int byte_count, decoded_model *out, char *why, int why_size) {
    *out = decoded_model{};
    if (byte_count < DECL_MODEL_HEADER_BYTES)
        return refuse(why, why_size, "fewer bytes than the model form's fixed fields");
    const int degree = bytes[0];
    if (degree < 1 || degree > DECL_MODEL_MAX_DEGREE)
        return refuse(why, why_size, "a degree outside the form's");
    if ((bytes[1] & ~1u) != 0)
        return refuse(why, why_size, "reserved flag bits set");
    out->degree = degree;
    out->secular_variation = (bytes[1] & 1) != 0;
    out->step = get_float(bytes + 2);
    out->rate_step = get_float(bytes + 6);
    out->radius_km = get_float(bytes + 10);
    out->a_km = get_float(bytes + 14);
    out->e2 = get_float(bytes + 18);
    out->lowest_km = get_float(bytes + 22);
    out->highest_km = get_float(bytes + 26);
    const int width_count = degree * (out->secular_variation ? 2 : 1);
    if (byte_count < DECL_MODEL_HEADER_BYTES + width_count)
        return refuse(why, why_size, "the widths cut short");
    const uint8_t *widths = bytes + DECL_MODEL_HEADER_BYTES;
    int bits[2] = {0, 0};
    // Adds up the bits each stream needs: k / degree picks coefficients or rates, and k % degree +
    // 1 is the degree. With degree 12, k = 13 is the rate width of degree 2, which counts for 5
    // numbers.
    for (int k = 0; k < width_count; k++) {
        if ((widths[k] & DECL_MODEL_WIDTH_BITS) > DECL_MODEL_MAX_WIDTH)
            return refuse(why, why_size, "a width beyond the form's");
        for (int n = k % degree + 1, m = 0; m <= n; m++)
            bits[k / degree] += (widths[k] & DECL_MODEL_WIDTH_BITS) * (m > 0 ? 2 : 1);
    }
    int at_byte = DECL_MODEL_HEADER_BYTES + width_count;
    const int stream_bytes = (bits[0] + 7) / 8 + (bits[1] + 7) / 8;
    // The count must match exactly, so trailing bytes are refused as well as missing ones.
    if (byte_count != at_byte + stream_bytes)
        return refuse(why, why_size, "a byte count other than the widths take");
    bit_reader main_bits{bytes + at_byte};
    each_term(degree, [&](int n, int m, bool is_h) {
        const uint8_t code = widths[n - 1];
        (is_h ? out->h : out->g)[n][m] =
            std::ldexp(static_cast<double>(main_bits.get(code & DECL_MODEL_WIDTH_BITS)) * out->step, -(code >> 5));
    });
    at_byte += main_bits.byte_end();
    if (out->secular_variation) {
        bit_reader rate_bits{bytes + at_byte};
        each_term(degree, [&](int n, int m, bool is_h) {
            // Rate widths follow the degree coefficient widths. A shift in them is honoured,
            // though encode_model_form writes none.
            const uint8_t code = widths[degree + n - 1];
            (is_h ? out->h_rate : out->g_rate)[n][m] = std::ldexp(
                static_cast<double>(rate_bits.get(code & DECL_MODEL_WIDTH_BITS)) * out->rate_step, -(code >> 5));
        });
    }
    return true;
}
