#!/usr/bin/env bash
# Runs every test suite and ends with one line that adds them all up.
# Every suite runs even when an earlier one failed; the exit code says whether any failed.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
out=$here/build/test-results
mkdir -p "$out"
passed=0 failed=0 skipped=0 broken=()

add() { passed=$((passed + $1)); failed=$((failed + $2)); skipped=$((skipped + ${3:-0})); }

# C++ suites (unit, integration, gui) through CTest.
ctest --test-dir build -j2 --output-on-failure --output-junit "$out/ctest.xml" 2>&1 | tee "$out/ctest.log"
rc=${PIPESTATUS[0]}
read -r p f s < <(python3 "$here/scripts/count-junit.py" "$out/ctest.xml")
add "$p" "$f" "$s"
((rc == 0)) || broken+=(ctest)

# Formatting of the C++ sources.
echo "== clang-format check"
if scripts/check-format.sh; then add 1 0; else add 0 1; broken+=(clang-format); fi

# Console suites: type check and lint count as one test each.
for suite in typecheck lint; do
    echo "== console: npm run $suite"
    if (cd console && npm run --silent "$suite"); then add 1 0; else add 0 1; broken+=("console $suite"); fi
done
echo "== console: vitest"
(cd console && npm run --silent test:unit -- --reporter=default --reporter=junit --outputFile.junit="$out/vitest.xml")
rc=$?
read -r p f s < <(python3 "$here/scripts/count-junit.py" "$out/vitest.xml")
add "$p" "$f" "$s"
((rc == 0)) || broken+=(vitest)
echo "== console: playwright"
(cd console && PLAYWRIGHT_JUNIT_OUTPUT_NAME="$out/playwright.xml" npm run --silent test:e2e -- --reporter=list,junit)
rc=$?
read -r p f s < <(python3 "$here/scripts/count-junit.py" "$out/playwright.xml")
add "$p" "$f" "$s"
((rc == 0)) || broken+=(playwright)

((${#broken[@]})) && echo "failing suites: ${broken[*]}"
echo "$passed passed, $failed failed, $skipped skipped"
((${#broken[@]} == 0 && failed == 0))
