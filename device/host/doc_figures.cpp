// doc_figures TARGET BENCH_DIR DOC...: the device cost figures the
// documents state, held to what this build's benchmark measured.
//
// A figure lives in a Markdown table (in a document, or in a header's
// comment, each line after " * ") whose first column is the target
// ("ATmega2560", "Cortex-M4F", "Cortex-M0") and whose second names what was
// measured ("variant" or "call"): each such row must name a benchmark line
// (BENCH_DIR/*.json, by the labels below), and each of its figures, by its
// column's heading, must lie within 5 % of the line's (the median, the
// least and most over the points, the slowest over every cell, flash,
// the flash beyond the table, the core's code, stack, and the ratios of
// the medians against the plain lookups);
// RAM exactly. So a change of code that moves a figure fails here until
// the text follows. Prints each figure that differs; status 0 when none
// does.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A benchmark line's figures by name: median, min, max, every_cell, flash,
// ram, stack, core_code, beyond_table.
using figures = std::map<std::string, double>;

// The number after "key": in a JSON line (within its object when given).
bool number_after(const std::string &text, const std::string &key, double *value) {
    size_t at = text.find("\"" + key + "\": ");
    if (at == std::string::npos)
        return false;
    *value = std::strtod(text.c_str() + at + key.size() + 4, nullptr);
    return true;
}

bool string_after(const std::string &text, const std::string &key, std::string *value) {
    size_t at = text.find("\"" + key + "\": \"");
    if (at == std::string::npos)
        return false;
    size_t start = at + key.size() + 5;
    *value = text.substr(start, text.find('"', start) - start);
    return true;
}

std::map<std::string, figures> read_bench(const std::string &dir) {
    std::map<std::string, figures> lines;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string variant;
        if (!string_after(text, "variant", &variant))
            continue;
        figures f;
        size_t counts = text.find("\"cycles\": {");
        if (counts == std::string::npos)
            counts = text.find("\"instructions\": {");
        if (counts != std::string::npos) {
            std::string inner = text.substr(counts, text.find('}', counts) - counts);
            number_after(inner, "min", &f["min"]);
            number_after(inner, "median", &f["median"]);
            number_after(inner, "max", &f["max"]);
        }
        size_t cells = text.find("\"every_cell\": {");
        if (cells != std::string::npos)
            number_after(text.substr(cells + 13), "max", &f["every_cell"]);
        for (const char *key : {"flash", "ram", "stack", "core_code", "beyond_table"})
            number_after(text, key, &f[key]);
        lines[variant] = f;
    }
    return lines;
}

// The documents' names for the benchmark's lines.
const std::map<std::string, std::string> LABELS = {
    {"packed", "packed"},
    {"compressed", "compressed"},
    {"packed+packed_rates", "packed+packed_rates"},
    {"compressed+rates", "compressed+rates"},
    {"compressed+packed_rates", "compressed+packed_rates"},
    {"plain grid (the core's lookup)", "plain"},
    {"plain grid", "plain"},
    {"minimal plain lookup", "minimal plain"},
    {"checked minimal plain lookup", "checked minimal plain"},
    {"full model", "model"},
    {"`decl_check`, compressed", "decl_check compressed"},
    {"`decl_check`, packed", "decl_check packed"},
    {"`decl_check_rates`, packed table and packed rates", "decl_check_rates packed+packed_rates"},
    {"decl_try_uncertainty with H", "uncertainty"},
    {"decl_field_check", "field_check"},
};

std::vector<std::string> cells_of(const std::string &line) {
    std::vector<std::string> cells;
    std::stringstream in(line.substr(1));
    std::string cell;
    while (std::getline(in, cell, '|')) {
        size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
        cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
    }
    return cells;
}

int differences = 0, held = 0;

void compare(const std::string &where, const std::string &what, double stated, double measured, bool exact) {
    held++;
    bool same = exact ? stated == measured : std::fabs(stated - measured) <= 0.05 * std::fabs(measured) + 0.005;
    if (!same) {
        differences++;
        std::fprintf(stderr, "%s: %s states %g, the benchmark measured %g\n", where.c_str(), what.c_str(), stated,
                     measured);
    }
}

// "3579 cycles (3073..4231)", "17966 cycles", "4355", "1.48x", "140x".
void check_cell(const std::string &where, const std::string &variant, const std::string &heading,
                const std::string &cell, const figures &f, const std::map<std::string, figures> &bench) {
    if (cell.empty())
        return;
    const char *text = cell.c_str();
    char *end = nullptr;
    double stated = std::strtod(text, &end);
    if (end == text)
        return;
    auto measured = [&](const char *key) {
        auto it = f.find(key);
        return it == f.end() ? NAN : it->second;
    };
    if (heading.rfind("median", 0) == 0 || heading.rfind("cycles", 0) == 0) {
        compare(where, heading, stated, measured("median"), false);
        unsigned long low, high;
        const char *range = std::strchr(text, '(');
        if (range != nullptr && std::sscanf(range, "(%lu..%lu)", &low, &high) == 2) {
            compare(where, "least", static_cast<double>(low), measured("min"), false);
            compare(where, "most", static_cast<double>(high), measured("max"), false);
        }
    } else if (heading == "max") {
        compare(where, heading, stated, measured("max"), false);
    } else if (heading.find("every cell") != std::string::npos) {
        compare(where, heading, stated, measured("every_cell"), false);
    } else if (heading == "flash" || heading == "stack") {
        compare(where, heading, stated, measured(heading.c_str()), false);
    } else if (heading == "core code") {
        compare(where, heading, stated, measured("core_code"), false);
    } else if (heading == "beyond the table") {
        compare(where, heading, stated, measured("beyond_table"), false);
    } else if (heading == "at 16 MHz") {
        compare(where, heading, stated, measured("median") / 16000.0, false);
    } else if (heading == "RAM") {
        compare(where, heading, stated, measured("ram"), true);
    } else if (heading.rfind("against ", 0) == 0) {
        // "against its own plain grid's minimal lookup": a design's, by the
        // benchmark's name of that line.
        std::string own = variant.rfind("minimal plain, ", 0) == 0 ? variant
                                                                   : "minimal plain, " + variant + "'s geometry";
        std::string base = heading.find("its own") != std::string::npos            ? own
                           : heading.find("checked minimal") != std::string::npos ? "checked minimal plain"
                           : heading.find("minimal") != std::string::npos         ? "minimal plain"
                                                                                  : "plain";
        auto it = bench.find(base);
        if (it == bench.end()) {
            differences++;
            std::fprintf(stderr, "%s: %s: no benchmark line \"%s\"\n", where.c_str(), heading.c_str(),
                         base.c_str());
            return;
        }
        compare(where, heading, stated, measured("median") / it->second.at("median"), false);
    }
}

void check_doc(const std::string &path, const std::string &target, const std::map<std::string, figures> &bench) {
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> headings;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        // A table in a C comment (include/declination.h): " * | ... |".
        if (line.rfind(" * |", 0) == 0)
            line = line.substr(3);
        if (line.empty() || line[0] != '|') {
            headings.clear();
            continue;
        }
        std::vector<std::string> cells = cells_of(line);
        if (headings.empty()) {
            headings = cells;
            continue;
        }
        if (cells.size() < 2 || cells[0] != target || headings.size() < 2 ||
            (headings[1] != "variant" && headings[1] != "call"))
            continue;
        std::string where = path + ":" + std::to_string(number) + " (" + cells[1] + ")";
        // A name of the documents', or the benchmark line's own.
        auto label = LABELS.find(cells[1]);
        auto f = bench.find(label == LABELS.end() ? cells[1] : label->second);
        if (f == bench.end()) {
            differences++;
            std::fprintf(stderr, "%s: no benchmark line of that name\n", where.c_str());
            continue;
        }
        for (size_t k = 2; k < cells.size() && k < headings.size(); k++)
            check_cell(where, f->first, headings[k], cells[k], f->second, bench);
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 4) {
        std::fputs("usage: doc_figures TARGET BENCH_DIR DOC...\n", stderr);
        return 2;
    }
    std::map<std::string, figures> bench = read_bench(argv[2]);
    for (int i = 3; i < argc; i++)
        check_doc(argv[i], argv[1], bench);
    std::printf("doc_figures: %d figures of %s, %d differ from the benchmark\n", held, argv[1], differences);
    return differences == 0 && held > 0 ? 0 : 1;
}
