# Shared by run.sh and test.sh: install what is missing, then configure and build into build/.
# Sourced, not run; expects to be called from the repository's top folder.

MOSSBELL_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-webengine-dev libqt6webenginecore6-bin libqt6svg6 libgl-dev
    fonts-noto-cjk
)
# The tests of the desktop's notifications: a private session bus (dbus-run-session) and a mock
# notification service on it. The tests over https: openssl makes their certificates at run time,
# certutil trusts one for the browser engine in a test's own NSS database.
MOSSBELL_TEST_PACKAGES=(dbus-daemon python3-dbusmock openssl libnss3-tools)
# fuzz.sh: clang with its libFuzzer and sanitizer runtimes, and llvm-symbolizer for readable stacks.
MOSSBELL_FUZZ_PACKAGES=(clang libclang-rt-14-dev llvm)
# bench/: Google Benchmark.
MOSSBELL_BENCH_PACKAGES=(libbenchmark-dev)

mossbell_install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# mossbell_build BUILD_DIR [cmake options...]
mossbell_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$dir"
}

# mossbell_configure_sanitized BUILD_DIR: the test build, with AddressSanitizer and
# UndefinedBehaviorSanitizer (at -O1, see cmake/MossbellCommon.cmake) and warnings as errors.
mossbell_configure_sanitized() {
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOSSBELL_SANITIZE=ON \
        -DMOSSBELL_TESTS=ON -DMOSSBELL_WERROR=ON >/dev/null
}

# mossbell_tests_labelled BUILD_DIR LABEL_REGEX: the names of the tests with such a label, one a
# line; each test's executable target has the test's name.
mossbell_tests_labelled() {
    (cd "$1" && ctest -N -L "$2") | sed -n 's/^ *Test *#[0-9]*: //p'
}
