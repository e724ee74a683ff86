#pragma once
// The two runs of korvid besides spotting: cutting templates from an
// annotated session, and classifying a session's given segments.
#include "spotter/frame_input.h"
#include "spotter/gesture_options.h"
#include "spotter/korvid_options.h"
#include "spotter/vocabulary.h"

#include <cstdio>
#include <string>
#include <vector>

namespace spotter {

// The segments of FILE[:TIER] (TextGrid tier, label file, or the list of an
// MLF that matches the speech's name), garbage and silence left out.
std::vector<labels::Segment> read_segments(const std::string& argument, const std::string& speech);

// Their frame spans at `frame_period`.
std::vector<labels::FrameSpan> frame_spans(const std::vector<labels::Segment>& segments, std::uint64_t frame_period);

// --cut-templates: reads the features and the annotation, writes the
// templates and the vocabulary file into opt.gesture.cut_to (made when
// missing). Notes go to `warnings`.
void cut_session_templates(const korvid_options& opt, std::vector<std::string>& warnings);

// --classify: the segments of the speech classified; the result file gets
// "TIME WORD" per assigned segment, --mlf the segments with their words, and
// `report` the accuracy and confusion table.
void classify_session(const korvid_options& opt, const vocabulary& vocab, const feature_seq& speech,
                      const std::vector<feature_seq>& templates, const std::vector<labels::Segment>& segments,
                      std::FILE* report, std::vector<std::string>& warnings);

}  // namespace spotter
