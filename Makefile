# Thin wrappers; the scripts in scripts/ do the work.
PRESET ?= $(if $(CI),ci,dev)
JOBS ?= 2

.PHONY: run test build deps console cmake clean bench package

run: build
	scripts/run.sh

test: build
	scripts/test-all.sh

build: deps console cmake

bench: build
	scripts/bench.sh

# The Debian package, built in build-package/ (release settings, bundle kind "deb").
package: deps console
	scripts/package.sh

deps:
	scripts/install-deps.sh

console:
	scripts/build-console.sh

# Configuring again with the same settings rewrites nothing, so an unchanged tree rebuilds nothing;
# the build goes to the tree the preset configures (build/, build-asan/, ...).
cmake:
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j$(JOBS)

clean:
	rm -rf build build-* dist
