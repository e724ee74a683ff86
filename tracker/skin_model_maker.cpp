/*
 * Makes a skin model file from colour samples, read from a samples file or selected by the
 * operator in listed videos. Either way the files involved are declared and checked for overlaps
 * before the model is written, and both paths then meet in one measurement. The measured model is
 * passed through the ordinary reader in memory first, so a model the tracker would refuse is never
 * saved.
 */
#include "tracker/skin_model_maker.h"

#include "tracker/skin_samples.h"
#include "tracker/video_list.h"

#include "base/file_roles.h"
#include "base/messages.h"
#include "ui/operator.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tracker {

// The samples come from --samples, or from the operator, who drags
// rectangles over the first frame of each listed video.
void make_skin_model(lumeo_options opts) {
    std::vector<skin_sample> samples;
    base::file_roles files;
    if (!opts.samples_file.empty()) {
        // Has to come before the declarations, since the videos to declare are named in the
        // samples.
        samples = read_skin_samples(opts.samples_file);
        base::add_input(files, "samples file", opts.samples_file);
        for (const skin_sample& sample : samples) base::add_input(files, "video", sample.video);
        base::add_output(files, "skin model", opts.skin_model_out);
        base::refuse_overlaps(files);
    } else {
        // A replay supplies the operator's events from a file, so only a live selection needs a
        // display. Failing here comes before the list is read or a session opened.
        if (opts.operator_options.replay_file.empty() && !ui::display_available())
            throw std::runtime_error("no display to select skin in; give --samples FILE or --replay FILE");
        const std::string folder = as_folder(opts.folder);
        const auto entries = read_video_list(folder + "list.txt");
        base::add_input(files, "video list", folder + "list.txt");
        for (const std::string& entry : entries) base::add_input(files, "video", folder + entry);
        ui::declare_session_files(files, opts.operator_options);
        base::add_output(files, "skin model", opts.skin_model_out);
        // Comes after the last declaration, so that the check covers every declared file, and
        // before the session is opened.
        base::refuse_overlaps(files);
        // A reference into opts, which was passed by value: the changes below reach open_session
        // but not the caller.
        ui::operator_options& session_options = opts.operator_options;
        session_options.mode = "make-skin-model";
        // The default journal place is set only when recording is on and the user named no record
        // file of their own.
        if (!opts.no_record && session_options.record_file.empty()) {
            session_options.journal_folder = folder;
            session_options.journal_prefix = "lumeo";
        }
        ui::operator_session session;
        ui::open_session(session, session_options);
        // Goes to the error stream, which keeps standard output to the one line describing the
        // model.
        if (session.journal.is_open())
            std::cerr << "lumeo: journal of this session: " << session.journal.path().string() << std::endl;
        samples = select_skin_samples(session, folder, entries);
        ui::close_session(session);
    }
    const skin_model model = measure_skin_samples(samples);
    std::istringstream check(format_skin_model(model));
    try {
        // The returned model is not needed, only the throw: samples of one single colour, for
        // instance, have zero variance and fail the positive definite test.
        read_skin_model(check, opts.skin_model_out);
    } catch (const base::file_error& e) {
        // The reader's message names the output path, though nothing has been written there yet;
        // the added words point to the samples as the cause.
        throw base::file_error(std::string(e.what()) + "; the samples" +
                               (opts.samples_file.empty() ? "" : " of " + opts.samples_file) +
                               " vary too little in colour to make a model");
    }
    // Reached only once the check has passed, so a failed run leaves an earlier model at this path
    // as it was.
    write_skin_model(opts.skin_model_out, model);
    std::printf("%s: mean %.6f %.6f covariance %.6f %.6f %.6f %.6f\n", opts.skin_model_out.c_str(), model.mean[0],
                model.mean[1], model.covariance[0], model.covariance[1], model.covariance[2],
                model.covariance[3]);
}


}  // namespace tracker
