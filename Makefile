# Entry points: `make demo` and `make test` work on a fresh Debian machine as root.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30

.PHONY: all bootstrap build test demo bench test-sanitize fuzz clean corpus

all: build

bootstrap:
	@scripts/bootstrap

# The build shows CMake's progress lines and any warning, nothing else: the
# sub-makes of CMake's makefiles would otherwise announce every directory.
QUIET_CMAKE = env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS cmake

build: bootstrap
	@$(QUIET_CMAKE) -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release --log-level=WARNING
	@$(QUIET_CMAKE) --build $(BUILD_DIR) -j $(JOBS) -- --no-print-directory

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

demo: build
	scripts/demo $(BUILD_DIR)

bench: build
	scripts/bench $(BUILD_DIR)

# The corpus workflow on the demo corpus in corpus/ (made when missing, never
# rewritten), on this machine with all cores; results in results/. After a
# killed run, the lock it left is released (unless a run is still going) and
# the jobs it interrupted run again.
SNAKEMAKE ?= /usr/bin/python3 -m snakemake
corpus: build
	scripts/corpus-demo $(BUILD_DIR) corpus
	/usr/bin/python3 workflow/scripts/release_stale_lock.py $(SNAKEMAKE) --unlock --config bin=$(BUILD_DIR)/bin
	$(SNAKEMAKE) --cores all --rerun-incomplete --config bin=$(BUILD_DIR)/bin

test-sanitize: bootstrap
	@$(QUIET_CMAKE) -S . -B $(BUILD_DIR)-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOOLKIT_SANITIZE=ON --log-level=WARNING
	@$(QUIET_CMAKE) --build $(BUILD_DIR)-sanitize -j $(JOBS) -- --no-print-directory
	cd $(BUILD_DIR)-sanitize && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-sanitize $(BUILD_DIR)-fuzz demo-output bench-output

# libFuzzer harnesses, built with clang into build-fuzz/; each runs FUZZ_SECONDS.
FUZZERS = fuzz_textgrid fuzz_label_file fuzz_recognition_output fuzz_htk_file \
          fuzz_head_movements fuzz_trajectory fuzz_feature_file fuzz_skin_model fuzz_event_file \
          fuzz_video_list fuzz_audio_input fuzz_skin_samples fuzz_vocabulary \
          fuzz_korvid_reference fuzz_korvid_scores

fuzz: bootstrap
	@CC=clang CXX=clang++ $(QUIET_CMAKE) -S . -B $(BUILD_DIR)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOOLKIT_FUZZ=ON --log-level=WARNING
	@$(QUIET_CMAKE) --build $(BUILD_DIR)-fuzz -j $(JOBS) --target $(FUZZERS) -- --no-print-directory
	scripts/run-fuzzers $(BUILD_DIR)-fuzz $(FUZZ_SECONDS) $(FUZZERS)
