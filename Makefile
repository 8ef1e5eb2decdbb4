# The two commands of the README, and a few more.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run run-setup test test-sanitize package bench fuzz fuzz-long clean

deps:
	@scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/editor/Tacklepad

# Tidesetup in a demo folder: CopyFiles with the built Tacklepad and labelled
# stand-ins, and a Wine prefix inside $(BUILD)/demo (C:\Tidebook lands in
# $(BUILD)/demo/wineprefix/drive_c/Tidebook). Nothing outside it is touched.
run-setup: build
	@scripts/stage-demo.sh $(BUILD) $(BUILD)/demo
	cd $(BUILD)/demo && WINEPREFIX="$$PWD/wineprefix" $(abspath $(BUILD))/setup/Tidesetup

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The whole suite again in a second tree built with AddressSanitizer and
# UndefinedBehaviorSanitizer (compiled and linked with them): any report,
# a leak included, fails its test. tests/sanitize/lsan.supp lists the leaks
# inside Qt, the font system and the Firebird client that the programs cannot
# free; the Firebird engine library itself is not instrumented.
SANITIZE_BUILD ?= build-sanitize
test-sanitize: deps
	@scripts/test-sanitize.sh $(SANITIZE_BUILD) $(JOBS)

# The two Debian packages in $(BUILD)/, tacklepad_*.deb and tidesetup_*.deb
# (apt-get install ./<file>.deb); old ones are removed first.
package: build
	rm -f $(BUILD)/*.deb
	cd $(BUILD) && cpack -G DEB

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b; done

# Fuzz the picture loaders (clang, libFuzzer + AddressSanitizer) for
# FUZZ_SECONDS each; not part of the tests.
FUZZ_SECONDS ?= 60
fuzz:
	@fuzz/run.sh $(FUZZ_SECONDS)

# A long run of every fuzz target: FUZZ_RUNS executions each (default 10^7),
# the grown corpora kept in FUZZ_CORPUS_DIR (default ~/.cache/tacklepad-fuzz)
# and, with FUZZ_MERGE=1, merged (minimised) into the seeds in fuzz/corpus/.
# FUZZ_TARGETS picks some of them. Not part of the tests; see fuzz/long.sh.
fuzz-long:
	@fuzz/long.sh

clean:
	rm -rf $(BUILD)
