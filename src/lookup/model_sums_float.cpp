// The sums over a model's coefficients in `real` (model_sums.h): double
// on hosts, float on the Cortex-M4F's single-precision unit.
#define DECLINATION_LINKS_MODEL
#include "model_sums.h"

#if !DECL_MODEL_FIXED

// alpha and beta for n > m, order by order (m = 0: n = 1..13; m = 1: n =
// 2..13; ...), to the most degree the form holds.
static_assert(DECL_MODEL_MAX_DEGREE == 13, "the recurrence's constants below");
struct recurrence_terms {
    real alpha, beta;
};
static const recurrence_terms RECURRENCE[] DECL_FLASH = {
    /* m 0 */ {1, 0}, {1.5, 0.5}, {1.6666666666666667, 0.66666666666666663}, {1.75, 0.75}, {1.8, 0.80000000000000004}, {1.8333333333333333, 0.83333333333333337}, {1.8571428571428572, 0.8571428571428571}, {1.875, 0.875}, {1.8888888888888888, 0.88888888888888884}, {1.8999999999999999, 0.90000000000000002}, {1.9090909090909092, 0.90909090909090906}, {1.9166666666666667, 0.91666666666666663}, {1.9230769230769231, 0.92307692307692313},
    /* m 1 */ {1.7320508075688774, 0}, {1.7677669529663687, 0.61237243569579447}, {1.8073922282301278, 0.73029674334022154}, {1.8371173070873836, 0.79056941504209488}, {1.8593393604027364, 0.82807867121082501}, {1.8763883748662837, 0.85391256382996661}, {1.8898223650461361, 0.87287156094396945}, {1.9006577808748211, 0.88741196746494244}, {1.9095718489925029, 0.8989331499509895}, {1.9170289512680814, 0.90829510622924747}, {1.9233566230163088, 0.9160572248286889}, {1.9287918745261488, 0.92259984619036017},
    /* m 2 */ {2.2360679774997898, 0}, {2.0207259421636903, 0.64549722436790291}, {1.9639610121239315, 0.7559289460184544}, {1.9445436482630056, 0.81009258730098244}, {1.9379255804998177, 0.84327404271156781}, {1.9364916731037083, 0.86602540378443871}, {1.937329799813845, 0.88273482950474946}, {1.9391793797033494, 0.89559105250852833}, {1.9414506867883017, 0.9058216273156765}, {1.9438547858755881, 0.91417410033006619}, {1.9462473604038073, 0.92113237294367656},
    /* m 3 */ {2.6457513110645903, 0}, {2.25, 0.66143782776614768}, {2.1169509870286278, 0.76980035891950105}, {2.0554804791094465, 0.82158383625774911}, {2.0225995873897262, 0.85280286542244177}, {2.003469213361885, 0.87400737347512636}, {1.9917411897716448, 0.8894991799933214}, {1.9843134832984428, 0.90138781886599728}, {1.9795248213949019, 0.91084006808529772}, {1.976423537605237, 0.91855865354369171},
    /* m 4 */ {3, 0}, {2.4596747752497685, 0.67082039324993692}, {2.2630095274240718, 0.77849894416152299}, {2.1650635094610968, 0.82915619758884995}, {2.108590488016544, 0.85933784884731945}, {2.0730699572419278, 0.87966443818624596}, {2.0493901531919199, 0.89442719099991586}, {2.0329319959113241, 0.90571104663683977}, {2.0211302086361083, 0.9146591207600473},
    /* m 5 */ {3.3166247903553998, 0}, {2.6536138880151099, 0.67700320038633011}, {2.4019223070763069, 0.78446454055273607}, {2.2717205562556071, 0.83452296039628027}, {2.1939310229205775, 0.86409875978771455}, {2.143303524935281, 0.88388347648318455}, {2.108406543164886, 0.89817742627814368}, {2.0833333333333335, 0.90905934288630952},
    /* m 6 */ {3.6055512754639896, 0}, {2.8347335475692041, 0.68138514386924687}, {2.5342103744997617, 0.78881063774661542}, {2.375, 0.83852549156242118}, {2.2777698070958898, 0.86772183127462466}, {2.2131760318935654, 0.88715107903729506}, {2.1677749238102999, 0.90112711377916599},
    /* m 7 */ {3.8729833462074166, 0}, {3.0052038200428268, 0.68465319688145765}, {2.6605321596532185, 0.79211803438133943}, {2.4748737341529163, 0.84162541153017334}, {2.3597502097958545, 0.87057150013201401}, {2.2821773229381921, 0.88975652100260916},
    /* m 8 */ {4.1231056256176606, 0}, {3.1666666666666665, 0.68718427093627676}, {2.7815179498365921, 0.79471941423902626}, {2.5714781741247581, 0.84409715080670655}, {2.4397501823713332, 0.87287156094396956},
    /* m 9 */ {4.3588989435406731, 0}, {3.3203915431767981, 0.68920243760451116}, {2.8977276264040754, 0.79681907288959575}, {2.6650089544451303, 0.84611411222664934},
    /* m 10 */ {4.5825756949558398, 0}, {3.4673804626442819, 0.69084927970775745}, {3.00964632714423, 0.79854940950469044},
    /* m 11 */ {4.79583152331272, 0}, {3.6084391824351614, 0.69221865524317283},
    /* m 12 */ {5, 0},
};
// sqrt((2m - 1) / (2m)) for m = 2..13: P(m, m) = it sin(theta) P(m - 1, m - 1).
static const real DIAGONAL[] DECL_FLASH = {0.8660254037844386, 0.9128709291752769, 0.93541434669348533, 0.94868329805051377, 0.9574271077563381, 0.96362411165943151, 0.96824583655185426, 0.97182531580755005, 0.97467943448089633, 0.97700842091839446, 0.97894501037256088, 0.98058067569092022};

static inline real read_real(const real *p) {
#if DECL_FLOAT_LOOKUP
    return read_float(p);
#else
    return *p;
#endif
}

// A degree's step over the table's: 2^-k for its shift k.
static const real STEP_SHIFTS[8] DECL_FLASH = {1, 0.5, 0.25, 0.125, 0.0625, 0.03125, 0.015625, 0.0078125};

void sum_orders(const model_frame &f, const model_geometry &geometry, real *north, real *east, real *down_out) {
    const real ct = geometry.ct, st = geometry.st, rho = geometry.rho;
    const real cos_lambda = geometry.cos_lambda, sin_lambda = geometry.sin_lambda;
    // (a / r)^(n + 2) for n = 0..degree.
    real radial[DECL_MODEL_MAX_DEGREE + 1];
    radial[0] = rho * rho;
    for (uint8_t n = 1; n <= f.degree; n++)
        radial[n] = radial[n - 1] * rho;

    bit_stream main_stream, rate_stream;
    start_stream(&main_stream, f.coefficients);
    start_stream(&rate_stream, f.rate_stream);
    // At the table's date the rates are not read: their stream is apart.
    const bool moves = f.rates && geometry.years != 0;
    real rate_scale = geometry.years * f.rate_step;

    real x = 0, y = 0, down = 0;
    real cos_m = 1, sin_m = 0;
    real p_mm = 1, dp_mm = 0;  // P(m, m) and its derivative
    for (uint8_t m = 0; m <= f.degree; m++) {
        if (m > 0) {
            real gamma = m == 1 ? real(1) : read_real(&DIAGONAL[m - 2]);
            real next = gamma * st * p_mm;
            dp_mm = gamma * (st * dp_mm + ct * p_mm);
            p_mm = next;
            real c = cos_m * cos_lambda - sin_m * sin_lambda;
            sin_m = sin_m * cos_lambda + cos_m * sin_lambda;
            cos_m = c;
        }
        // Sums over the degrees: g and h times dP (north), times P (east),
        // times (n + 1) P (down), each with (a / r)^(n + 2).
        real gx = 0, hx = 0, gy = 0, hy = 0, gz = 0, hz = 0;
        real p1 = p_mm, dp1 = dp_mm, p2 = 0, dp2 = 0;
        const recurrence_terms *terms = RECURRENCE + first_term(m);
        for (uint8_t n = m == 0 ? 1 : m; n <= f.degree; n++) {
            real pn = p1, dpn = dp1;
            if (n > m) {
                real alpha = read_real(&terms->alpha), beta = read_real(&terms->beta);
                terms++;
                pn = alpha * ct * p1 - beta * p2;
                dpn = alpha * (ct * dp1 - st * p1) - beta * dp2;
                p2 = p1;
                dp2 = dp1;
                p1 = pn;
                dp1 = dpn;
            }
            uint8_t code = read_u8(f.widths + n - 1), width = code & DECL_MODEL_WIDTH_BITS;
            real step = f.step * read_real(&STEP_SHIFTS[code >> 5]);
            real g = take_bits(&main_stream, width) * step, h = 0;
            if (m > 0)
                h = take_bits(&main_stream, width) * step;
            if (moves) {
                uint8_t rate_code = read_u8(f.widths + f.degree + n - 1);
                uint8_t rate_width = rate_code & DECL_MODEL_WIDTH_BITS;
                real rate_step = rate_scale * read_real(&STEP_SHIFTS[rate_code >> 5]);
                g += take_bits(&rate_stream, rate_width) * rate_step;
                if (m > 0)
                    h += take_bits(&rate_stream, rate_width) * rate_step;
            }
            real weighted_p = radial[n] * pn, weighted_dp = radial[n] * dpn;
            gx += g * weighted_dp;
            hx += h * weighted_dp;
            gy += g * weighted_p;
            hy += h * weighted_p;
            gz += (n + 1) * g * weighted_p;
            hz += (n + 1) * h * weighted_p;
        }
        x += cos_m * gx + sin_m * hx;
        y += m * (sin_m * gy - cos_m * hy);
        down -= cos_m * gz + sin_m * hz;
    }
    *north = x;
    *east = y / st;
    *down_out = down;
}

#endif
