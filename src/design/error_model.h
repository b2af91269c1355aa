// The models' own error against the real field, as their publishers give
// it: the error model the header carries beside the table's bounds.
#ifndef MAKE_TABLE_ERROR_MODEL_H
#define MAKE_TABLE_ERROR_MODEL_H

// For declination the error is sqrt(error^2 + (error_h / H)^2) degrees,
// H in nT; for the other quantities error alone, in degrees or nT.
struct model_error_terms {
    float error, error_h;
};

// The terms of the quantity (enum decl_quantity) for a model named as its
// coefficient file names it ("WMM-2025"; the dash may be left out). False
// for a model or quantity not listed (the rates).
bool published_model_error(const char *model_name, int quantity, model_error_terms *terms);

// The models listed, for messages: "WMM2015, WMM2020, WMM2025".
extern const char PUBLISHED_MODELS[];

#endif
