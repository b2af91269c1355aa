// read_header_table on any file content. The header is refused with one
// line naming the file, or read into a table that decl_check passes (with
// its rates decl_check_rates, with its bounds decl_check of them), which
// every lookup then answers from.
#include "fuzz_support.h"
#include "header_table.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

static void check_read(const header_table &t) {
    if (decl_check(&t.view) != DECL_OK)
        fuzz_fail("read header", "its table fails decl_check");
    if (t.has_rates && decl_check_rates(&t.view, &t.rates) != DECL_OK)
        fuzz_fail("read header", "its rates fail decl_check_rates");
    if (t.has_bounds && decl_check(&t.error_bounds) != DECL_OK)
        fuzz_fail("read header", "its bounds fail decl_check");
    for (float lat = -90.0f; lat <= 90.0f; lat += 30.0f)
        for (float lon = -180.0f; lon <= 180.0f; lon += 45.0f) {
            float value;
            (void)decl_try_value(&t.view, lat, lon, &value);
            (void)decl_try_lookup(&t.view, lat, lon, &value);
            if (t.has_rates)
                (void)decl_try_lookup_at(&t.view, &t.rates, lat, lon, t.rates.valid_from, &value);
            if (t.has_bounds)
                (void)decl_try_uncertainty(&t.view, &t.error_bounds, nullptr, lat, lon, &value);
        }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::string path = std::string(scratch_dir()) + "/table.h";
    if (!write_whole_file(path, data, size))
        fuzz_fail("setup", "cannot write the header");
    static header_table table;
    char why[512] = "";
    if (read_header_table(path.c_str(), &table, why, sizeof why)) {
        check_read(table);
        return 0;
    }
    if (why[0] == '\0' || std::strchr(why, '\n') != nullptr || std::strncmp(why, path.c_str(), path.size()) != 0)
        fuzz_fail("refusal reason is not one line naming the file", why);
    return 0;
}
