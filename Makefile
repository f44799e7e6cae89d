# Set-up and everyday commands. `make run` and `make test` install what they need first.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
RUN_DIR ?= run
JOBS ?= $(shell nproc)

.PHONY: run test test-sanitize build deps bench deb clean

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
	@cmake --build $(BUILD_DIR)

# Starts the emulator in its working folder; its image files live in $(RUN_DIR)/rom. Each image
# of the free ROM set goes there only when the folder has no file of that name: a user's own
# ROMs are never replaced.
FREE_ROM_SET := MZ700.rom MZ700a.rom 9Z_504M.rom CGROM.fon
run: build
	@mkdir -p $(RUN_DIR)/rom
	@for image in $(FREE_ROM_SET); do \
		if [ ! -e "$(RUN_DIR)/rom/$$image" ]; then \
			cp "$(BUILD_DIR)/rom/$$image" "$(RUN_DIR)/rom/$$image" && \
			echo "$(RUN_DIR)/rom/$$image: copied from the free ROM set"; \
		fi; \
	done
	@cd $(RUN_DIR) && $(abspath $(BUILD_DIR))/Tavelin $(ARGS)

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The unit tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer, with assertions
# on. -O1 with line tables only keeps the stack traces readable and the build about half as long
# as with full optimisation and debug information.
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
		-DTAVELIN_SANITIZE=ON -DTAVELIN_WITH_QT=OFF > /dev/null
	@cmake --build $(SANITIZE_DIR)
	@ctest --test-dir $(SANITIZE_DIR) -L unit --output-on-failure -j $(JOBS)

# The Debian package of the build, $(BUILD_DIR)/tavelin_VERSION_ARCH.deb: install it with
# `sudo apt install ./$(BUILD_DIR)/tavelin_*.deb`.
deb: build
	@cd $(BUILD_DIR) && cpack -G DEB

# Every benchmark program runs; one that fails (a benchmark could not run) fails the target.
bench: build
	@found=0; for b in $(BUILD_DIR)/bench/bench_*; do \
		if [ -f "$$b" ] && [ -x "$$b" ]; then found=1; "$$b" || exit 1; fi; \
	done; [ $$found = 1 ] || { echo "no benchmark programs in $(BUILD_DIR)/bench"; exit 1; }

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
