/*
 * Loads templates as feature sequences, from the default files of a folder or from the paths a
 * vocabulary lists. Both loaders go through load_template, which reads one file and enforces the
 * minimum length, and both keep the order of their source, so position k in the result is template
 * index k. refuse_absent_templates only looks at which files exist; it has to run before loading
 * if its fuller message is to replace the first read error.
 */
#include "spotter/templates.h"

#include "spotter/feature_input.h"
#include "spotter/frame_input.h"

#include <filesystem>

namespace spotter {

namespace {

feature_seq load_template(const std::string& path, std::vector<std::string>* warnings,
                          double band_top = std::numeric_limits<double>::infinity(),
                          const frame_options& frames = {}) {
    feature_seq t = read_frames(path, frames, warnings, band_top).features.seq;
    if (t.frames < min_template_frames)
        throw htk_error(path + ": template has " + std::to_string(t.frames) + " frames; at least " +
                        std::to_string(min_template_frames) + " are needed");
    return t;
}

// Takes the first word that lists the template, as several words may share it; 0 means that no
// word does.
int first_line_of(const vocabulary& vocab, int template_index) {
    for (const vocabulary_word& w : vocab.words)
        for (const int t : w.templates)
            if (t == template_index) return w.line;
    return 0;
}

}  // namespace

std::vector<feature_seq> load_templates(const std::string& dir, std::vector<std::string>* warnings) {
    std::vector<feature_seq> templates;
    for (const std::string& path : template_paths(dir)) templates.push_back(load_template(path, warnings));
    return templates;
}

std::vector<feature_seq> load_templates(const vocabulary& vocab, std::vector<std::string>* warnings,
                                        double band_top, const frame_options& frames) {
    std::vector<feature_seq> templates;
    for (std::size_t k = 0; k < vocab.templates.size(); ++k) {
        try {
            templates.push_back(load_template(vocab.templates[k].path, warnings, band_top, frames));
        } catch (const base::file_error& e) {
            // Without a vocabulary file there is no line to name, so the error passes on
            // unchanged.
            if (vocab.file.empty()) throw;
            throw htk_error(vocab.file + ":" + std::to_string(first_line_of(vocab, int(k))) + ": " + e.what());
        }
    }
    return templates;
}

void refuse_absent_templates(const std::string& dir, const std::string& speech) {
    std::error_code error;
    std::string names;
    for (const std::string& path : template_paths(dir)) {
        // One template that exists, or whose state cannot be told, ends the check: the refusal is
        // only for a folder where all are plainly missing.
        if (std::filesystem::exists(path, error) || error) return;
        names += (names.empty() ? "" : ", ") + std::filesystem::path(path).filename().string();
    }
    const std::string where = dir.empty() ? "the working directory" : "the folder " + dir;
    // The speech file is called missing only when the lookup itself succeeded; "-" is not looked
    // up.
    const bool no_speech = speech != "-" && !std::filesystem::exists(speech, error) && !error;
    throw base::file_error("no templates in " + where + (no_speech ? " and no speech file " + speech : "") +
                           ": korvid looks for LEFT, RIGHT and STRAIGHT with the six templates " + names +
                           " (HTK parameter files or audio) there; for other words or templates elsewhere, list "
                           "them in a vocabulary file and give it with --vocabulary FILE (see 'korvid --help')");
}

std::vector<int> frame_counts(const std::vector<feature_seq>& templates) {
    std::vector<int> frames;
    for (const feature_seq& t : templates) frames.push_back(t.frames);
    return frames;
}

}  // namespace spotter
