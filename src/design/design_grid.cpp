#include "design_grid.h"

#include "lookup_error.h"
#include "quantity.h"

#include <cmath>
#include <vector>

// Points of the fit along each side of a cell: about two a degree.
static int points_a_side(const table_design &d) {
    int k = 2 * d.step;
    return k < 8 ? 8 : k > 16 ? 16 : k;
}

static int node_latitude(const table_design &d, int row) {
    return -90 + d.step * row;
}
static int node_longitude(const table_design &d, int column) {
    return -180 + d.step * column;
}

// The unknown of node (row, column): the last column is the first meridian
// again, and one unknown serves both.
static int unknown_of(const table_design &d, int row, int column) {
    int turn = d.columns() - 1;
    return row * turn + column % turn;
}

static double short_way(double difference) {
    return difference > 180 ? difference - 360 : difference < -180 ? difference + 360 : difference;
}

static double along(double from, double to, double part, bool half_turn) {
    double difference = to - from;
    return from + part * (half_turn ? short_way(difference) : difference);
}

// The core's bilinear lookup (interpolate_cell) in double: along longitude
// in both rows, then along latitude; nodes south-west, south-east,
// north-west, north-east.
static double bilinear(const double nodes[4], double t, double s, bool half_turn) {
    double south = along(nodes[0], nodes[1], t, half_turn);
    double north = along(nodes[2], nodes[3], t, half_turn);
    double value = along(south, north, s, half_turn);
    return half_turn ? short_way(value) : value;
}

// One point of the fit: the unknowns of its cell's four nodes and their
// shares in the lookup, the point's weight and what the lookup should add
// there.
struct fit_point {
    int node[4];
    double share[4];
    double weight;
    double target;
};

// The value of quantity in the units the core interpolates in: the
// quantity's unit over its scale (degrees; tens of nT).
static double model_units(const field_elements &e, int quantity) {
    return model_value(e, quantity) / quantity_of(quantity).scale;
}

static field_elements model_at(const field_at_date &field, double latitude, double longitude) {
    return evaluate_geodetic(field, latitude, longitude, ACCURACY_HEIGHT_KM);
}

// Stored units from the core's units: rounded to the node step (halves away
// from zero) and held to the quantity's range.
static int16_t quantised(double value, const quantity_info &q, int divisions) {
    double stored = std::round(value * divisions);
    double least = static_cast<double>(q.least) * divisions, most = static_cast<double>(q.most) * divisions;
    return static_cast<int16_t>(stored < least ? least : stored > most ? most : stored);
}

void sample_design(const field_at_date &field, int quantity, const table_design &design, node_grid *grid) {
    const quantity_info &q = quantity_of(quantity);
    for (int r = 0; r < design.rows(); ++r)
        for (int c = 0; c < design.columns(); ++c)
            grid->value[r][c] = quantised(
                model_units(model_at(field, node_latitude(design, r), node_longitude(design, c)), quantity),
                q, design.divisions);
}

// The model at every node of the design, in the core's units.
static void node_values(const field_at_date &field, int quantity, const table_design &design,
                        std::vector<double> *nodes) {
    int turn = design.columns() - 1;
    nodes->assign(static_cast<size_t>(design.rows() * turn), 0.0);
    for (int r = 0; r < design.rows(); ++r)
        for (int c = 0; c < turn; ++c)
            (*nodes)[unknown_of(design, r, c)] =
                model_units(model_at(field, node_latitude(design, r), node_longitude(design, c)), quantity);
}

// Calls visit(point, latitude, longitude) for each point of the lattice
// inside every cell, its unknowns and shares filled in and its weight the
// area it stands for.
template<class F>
static void each_point(const table_design &design, int per_side, F visit) {
    for (int r = 0; r + 1 < design.rows(); ++r)
        for (int c = 0; c + 1 < design.columns(); ++c)
            for (int i = 0; i < per_side; ++i)
                for (int j = 0; j < per_side; ++j) {
                    double s = (i + 0.5) / per_side, t = (j + 0.5) / per_side;
                    double latitude = node_latitude(design, r) + s * design.step;
                    double longitude = node_longitude(design, c) + t * design.step;
                    fit_point p;
                    p.node[0] = unknown_of(design, r, c);
                    p.node[1] = unknown_of(design, r, c + 1);
                    p.node[2] = unknown_of(design, r + 1, c);
                    p.node[3] = unknown_of(design, r + 1, c + 1);
                    p.share[0] = (1 - s) * (1 - t);
                    p.share[1] = (1 - s) * t;
                    p.share[2] = s * (1 - t);
                    p.share[3] = s * t;
                    p.weight = std::cos(latitude * M_PI / 180.0);
                    p.target = 0;
                    visit(&p, latitude, longitude);
                }
}

// The changes x that minimise the sum over the points of weight (shares . x
// - target)^2, plus a little of |x|^2 so that every change is decided: the
// normal equations by conjugate gradients, preconditioned by their
// diagonal.
static std::vector<double> least_squares(const std::vector<fit_point> &points, int unknowns) {
    std::vector<double> diagonal(unknowns, 0.0), b(unknowns, 0.0);
    for (const fit_point &p : points)
        for (int k = 0; k < 4; ++k) {
            diagonal[p.node[k]] += p.weight * p.share[k] * p.share[k];
            b[p.node[k]] += p.weight * p.share[k] * p.target;
        }
    double mean = 0;
    for (double d : diagonal)
        mean += d;
    const double ridge = 1e-6 * mean / unknowns;
    for (double &d : diagonal)
        d += ridge;

    auto apply = [&](const std::vector<double> &x, std::vector<double> *y) {
        for (int u = 0; u < unknowns; ++u)
            (*y)[u] = ridge * x[u];
        for (const fit_point &p : points) {
            double v = 0;
            for (int k = 0; k < 4; ++k)
                v += p.share[k] * x[p.node[k]];
            v *= p.weight;
            for (int k = 0; k < 4; ++k)
                (*y)[p.node[k]] += v * p.share[k];
        }
    };
    std::vector<double> x(unknowns, 0.0), r = b, z(unknowns), d(unknowns), q(unknowns);
    for (int u = 0; u < unknowns; ++u)
        d[u] = z[u] = r[u] / diagonal[u];
    double rz = 0, first = 0;
    for (int u = 0; u < unknowns; ++u)
        rz += r[u] * z[u];
    first = rz;
    for (int iteration = 0; iteration < 4 * unknowns && rz > 1e-24 * first; ++iteration) {
        apply(d, &q);
        double dq = 0;
        for (int u = 0; u < unknowns; ++u)
            dq += d[u] * q[u];
        double alpha = rz / dq;
        for (int u = 0; u < unknowns; ++u) {
            x[u] += alpha * d[u];
            r[u] -= alpha * q[u];
            z[u] = r[u] / diagonal[u];
        }
        double next = 0;
        for (int u = 0; u < unknowns; ++u)
            next += r[u] * z[u];
        for (int u = 0; u < unknowns; ++u)
            d[u] = z[u] + next / rz * d[u];
        rz = next;
    }
    return x;
}

static double lookup_of(const std::vector<double> &nodes, const fit_point &p, bool half_turn) {
    double corners[4] = {nodes[p.node[0]], nodes[p.node[1]], nodes[p.node[2]], nodes[p.node[3]]};
    return bilinear(corners, p.share[1] + p.share[3], p.share[2] + p.share[3], half_turn);
}

// The compass's weight of a point of declination or its rates.
static double compass_weight(const field_elements &e) {
    return e.h >= DECL_UNRELIABLE_NT ? 1.0 : FIT_WEAK_WEIGHT;
}

// Every node of grid from the unknowns, quantised.
static void store_nodes(const std::vector<double> &values, const quantity_info &q, const table_design &design,
                        bool half_turn, node_grid *grid) {
    for (int r = 0; r < design.rows(); ++r)
        for (int c = 0; c < design.columns(); ++c) {
            double v = values[unknown_of(design, r, c)];
            grid->value[r][c] = quantised(half_turn ? short_way(v) : v, q, design.divisions);
        }
}

void fit_design(const field_at_date &field, int quantity, const table_design &design, node_grid *grid) {
    const bool half_turn = quantity == DECL_QUANTITY_DECLINATION;
    std::vector<double> base;
    node_values(field, quantity, design, &base);
    std::vector<fit_point> points;
    each_point(design, points_a_side(design), [&](fit_point *p, double latitude, double longitude) {
        field_elements e = model_at(field, latitude, longitude);
        double error = model_units(e, quantity) - lookup_of(base, *p, half_turn);
        p->target = half_turn ? short_way(error) : error;
        if (half_turn)
            p->weight *= compass_weight(e);
        points.push_back(*p);
    });
    std::vector<double> change = least_squares(points, static_cast<int>(base.size()));
    for (size_t u = 0; u < base.size(); ++u)
        base[u] += change[u];
    store_nodes(base, quantity_of(quantity), design, half_turn, grid);
}

void sample_design_rates(const field_at_date &now, const field_at_date &rate, const table_design &design,
                         node_grid *rates) {
    for (int r = 0; r < design.rows(); ++r)
        for (int c = 0; c < design.columns(); ++c) {
            double latitude = node_latitude(design, r), longitude = node_longitude(design, c);
            field_elements e = model_at(now, latitude, longitude);
            double degrees = element_rates(e, model_at(rate, latitude, longitude)).d;
            rates->value[r][c] = quantised(degrees * 60.0, DECLINATION_RATE, 1);
        }
}

// The point at latitude, longitude of the design's lookup: its cell's
// unknowns and their shares (the point lies inside a cell, on no grid line).
static fit_point point_of(const table_design &design, double latitude, double longitude) {
    double y = (latitude + 90) / design.step, x = (longitude + 180) / design.step;
    int r = static_cast<int>(y), c = static_cast<int>(x);
    double s = y - r, t = x - c;
    fit_point p = {{unknown_of(design, r, c), unknown_of(design, r, c + 1), unknown_of(design, r + 1, c),
                    unknown_of(design, r + 1, c + 1)},
                   {(1 - s) * (1 - t), (1 - s) * t, s * (1 - t), s * t},
                   1,
                   0};
    return p;
}

void fit_design_rates(const field_model &model, double from, double date, double until,
                      const node_grid &table, const table_design &design, const table_design &rate_design,
                      node_grid *rates) {
    // The table's nodes as the core reads them, in degrees.
    std::vector<double> nodes(static_cast<size_t>(design.rows() * (design.columns() - 1)));
    for (int r = 0; r < design.rows(); ++r)
        for (int c = 0; c + 1 < design.columns(); ++c)
            nodes[unknown_of(design, r, c)] = static_cast<double>(table.value[r][c]) / design.divisions;

    // Half years after the date, within the validity; on a coarser rate
    // grid every half year of the validity but the date's, so that the
    // years before the date are carried as well as those after.
    const int ratio = rate_design.step / design.step;
    static field_at_date fields[32];
    double years[32];
    int count = 0;
    for (double y = ratio == 1 ? date + 0.5 : from; y < until && count < 32; y += 0.5) {
        if (std::fabs(y - date) < 0.25)
            continue;
        prepare_field(model, y, &fields[count]);
        years[count++] = y;
    }
    static field_at_date at_date;
    prepare_field(model, date, &at_date);

    // A rate r moves the lookup by a r at year y, a = (y - date) / 60; over
    // the years the squares sum to weight sum(a^2) (r - sum(a e) / sum(a^2)).
    // On a coarser rate grid the core moves the lookup by the rate grid's
    // bilinear rate at the point (lookup_at.cpp): the unknowns are the rate
    // grid's nodes, at six points a side of every table cell as on the
    // table's own grid.
    std::vector<fit_point> points;
    each_point(rate_design, 6 * ratio, [&](fit_point *p, double latitude, double longitude) {
        double lookup = lookup_of(nodes, ratio == 1 ? *p : point_of(design, latitude, longitude), true);
        double aa = 0, ae = 0;
        for (int k = 0; k < count; ++k) {
            double a = (years[k] - date) / 60.0;
            aa += a * a;
            ae += a * short_way(model_at(fields[k], latitude, longitude).d - lookup);
        }
        if (aa == 0)
            return;
        p->weight *= compass_weight(model_at(at_date, latitude, longitude)) * aa;
        p->target = ae / aa;
        points.push_back(*p);
    });
    std::vector<double> rate = least_squares(points, rate_design.rows() * (rate_design.columns() - 1));
    store_nodes(rate, DECLINATION_RATE, table_design{rate_design.step, 1}, false, rates);
}
