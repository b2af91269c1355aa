// The model form on the host: a field model's coefficients packed into the
// bytes of a model-form table (declination.h, DECL_FORM_MODEL), and the
// same packed coefficients evaluated in double precision.
//
// encode_model_form takes a coefficient file as load_field_model read it, a
// date, a degree, a coefficient step in nT and, with secular variation, a
// rate step in nT a year; it packs the coefficients at the date (each
// rounded to the step, its degree's bit width the least that holds them)
// and their rates into model_form.bytes, and says the table's date and
// validity (the model's years, or the date alone without rates). It
// refuses, with a reason, a degree beyond the file's or above
// DECL_MODEL_MAX_DEGREE, a step that is not positive, and a step so fine a
// coefficient takes more than DECL_MODEL_MAX_WIDTH bits. model_form_table
// gives the decl_table that views those bytes for any quantity (the struct
// a header writes, with its form code). decode_model_form reads any
// model-form bytes back into coefficients in nT, each by its degree's step
// (false, with a reason, for
// bytes decl_check would refuse); evaluate_model_form evaluates decoded
// coefficients at a geodetic point, height and year in double precision,
// from the equations alone: the reference the devices' answers are held to.
#ifndef MODEL_FORM_H
#define MODEL_FORM_H

#include <cstdint>

#include "declination.h"
#include "field_model.h"

// The most bytes a model form takes: the fixed fields, two widths a
// degree, and every coefficient and rate at the widest width.
constexpr int MODEL_FORM_MAX_TERMS = DECL_MODEL_MAX_DEGREE * (DECL_MODEL_MAX_DEGREE + 2);
constexpr int MODEL_FORM_MAX_BYTES =
    DECL_MODEL_HEADER_BYTES + 2 * DECL_MODEL_MAX_DEGREE + 2 * (MODEL_FORM_MAX_TERMS * DECL_MODEL_MAX_WIDTH / 8);

// The frame every form make_table writes evaluates in: the reference
// radius, WGS-84, and the heights answered.
constexpr double MODEL_REFERENCE_RADIUS_KM = 6371.2;
constexpr double MODEL_ELLIPSOID_A_KM = 6378.137;
constexpr double MODEL_ELLIPSOID_E2 = (1 / 298.257223563) * (2 - 1 / 298.257223563);
constexpr double MODEL_LOWEST_KM = -1.0;
constexpr double MODEL_HIGHEST_KM = 850.0;

struct model_form_options {
    int degree = 12;
    double step_nt = 1.0;            // nT per stored unit of a coefficient
    bool secular_variation = false;  // pack the rates too
    double rate_step_nt = 0.1;       // nT a year per stored unit of a rate
    // Degrees above the first at the step over 2^fine_shift (0..7), each
    // as fine as that within DECL_MODEL_MAX_WIDTH bits: the first
    // degree's coefficients are the large ones.
    int fine_shift = 1;
};

struct model_form {
    uint8_t bytes[MODEL_FORM_MAX_BYTES];
    int byte_count;
    int degree;
    bool secular_variation;
    float date;  // the coefficients' epoch: the table's date
    float valid_from, valid_until;
    int widths[DECL_MODEL_MAX_DEGREE], rate_widths[DECL_MODEL_MAX_DEGREE];  // [n - 1]
    int shifts[DECL_MODEL_MAX_DEGREE];  // each degree's step shift: its step is the step over 2^shift
};

bool encode_model_form(const field_model &model, double date, const model_form_options &options,
                       model_form *out, char *why, int why_size);

// The table of those bytes, answering for quantity (an enum decl_quantity
// of D, I, H or F); form_code is &decl_model_code.
decl_table model_form_table(const model_form &form, uint8_t quantity);

// Coefficients in nT and nT a year, [n][m] as field_block holds them.
struct decoded_model {
    int degree;
    bool secular_variation;
    double step, rate_step, radius_km, a_km, e2, lowest_km, highest_km;  // the steps of shift 0
    double g[FIELD_SIZE][FIELD_SIZE], h[FIELD_SIZE][FIELD_SIZE];
    double g_rate[FIELD_SIZE][FIELD_SIZE], h_rate[FIELD_SIZE][FIELD_SIZE];
};

bool decode_model_form(const uint8_t *bytes, int byte_count, decoded_model *out, char *why, int why_size);

// The field at year, years - date from the coefficients' epoch (0 without
// rates), in double precision. At a pole, 1e-5 degree toward the equator.
field_elements evaluate_model_form(const decoded_model &model, double years_from_date, double latitude,
                                   double longitude, double height_km);

#endif
