// The nodes of a table of any design, from the field model itself: the
// model's value at each node (sampled), or the values that bring the core's
// own bilinear lookup closest to the model over the whole sphere (fitted).
#ifndef MAKE_TABLE_DESIGN_GRID_H
#define MAKE_TABLE_DESIGN_GRID_H

#include "field_model.h"
#include "table_format.h"

// Where a compass works, and the fit's weight of the rest: a point with
// horizontal intensity below DECL_UNRELIABLE_NT counts FIT_WEAK_WEIGHT of
// one above it of the same area, for declination and its rates. Every
// point counts by the area it stands for.
constexpr double FIT_WEAK_WEIGHT = 0.1;

// The model's value of quantity (enum decl_quantity, not the rate) at every
// node of the design, in stored units (the quantity's over its scale, times
// the design's divisions), rounded to the nearest (halves away from zero)
// and held to the quantity's range. At a geographic pole a node takes the
// model's limit along its meridian.
void sample_design(const field_at_date &field, int quantity, const table_design &design, node_grid *grid);

// The nodes by least squares: those that make the bilinear lookup of the
// design (declination's half-turn rule included) lie closest to the model
// at points spread over every cell, each weighted as said above, then
// rounded to the node step and held to the range. A point's error is the
// model's value less the lookup's, declination's taken the short way round,
// so the fit works on small differences even where declination turns
// through the half turn. The points are a fixed lattice inside the cells:
// none of them is a point the accuracy sample draws.
void fit_design(const field_at_date &field, int quantity, const table_design &design, node_grid *grid);

// The yearly rate of declination at every node in whole arcminutes, the
// model's own (rate: prepare_field_rate's at the date of now), held to
// DECL_RATE_LIMIT: the rates of a sampled table.
void sample_design_rates(const field_at_date &now, const field_at_date &rate, const table_design &design,
                         node_grid *rates);

// The rates, whole arcminutes a year, that carry the table (declination in
// the design's stored units, as it will be stored) closest to the model
// over the years from date up to until, sampled at half years after date:
// fitted for that table, its own errors included. The rates lie on the
// grid of rate_design, whose step is the table's or a multiple of it; on a
// coarser grid they are fitted over every half year from from up to until
// but the date's, before the date as well as after it.
void fit_design_rates(const field_model &model, double from, double date, double until,
                      const node_grid &table, const table_design &design, const table_design &rate_design,
                      node_grid *rates);

#endif
