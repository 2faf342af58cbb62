# shellcheck shell=bash
# Helpers shared by the install checks; sourced, not run.

app_id=org.quillsum.quillsum
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

expect_eq() { # context expected actual
    [[ $2 == "$3" ]] || fail "$1: expected '$2', got '$3'"
}

finish() {
    if ((failures)); then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}

# The value of a key in the [Desktop Entry] group, exactly as written (escapes kept).
desktop_value() { # file key
    awk -v key="$2" '
        /^\[/ { group = $0; next }
        group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$1"
}

# Compares the regular files and links under ROOT with the expected list, each put under PREFIX.
check_file_list() { # root prefix
    local expected actual
    expected=$(sed "s|^|$2|" "$(dirname "${BASH_SOURCE[0]}")/expected_files" | sort)
    actual=$(cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | sort)
    if [[ $expected != "$actual" ]]; then
        fail "installed files differ from the expected list (< expected, > installed):"
        diff <(echo "$expected") <(echo "$actual") >&2 || true
    fi
}

# Checks the installed data files under SHARE, the tree's share/ folder, against the sources.
check_data_files() { # share source
    local share=$1 source=$2 size
    for picture in correct.png false.png; do
        cmp -s "$source/assets/$picture" "$share/quillsum/$picture" ||
            fail "share/quillsum/$picture is not the picture from assets/"
    done
    for size in 32 48 64 128 256; do
        [[ $(file -b "$share/icons/hicolor/${size}x$size/apps/$app_id.png") == \
            "PNG image data, $size x $size,"* ]] ||
            fail "the ${size}x$size icon is not a $size x $size PNG"
    done
    cmp -s "$source/assets/icons/$app_id.svg" "$share/icons/hicolor/scalable/apps/$app_id.svg" ||
        fail "the scalable icon is not assets/icons/$app_id.svg"
    cmp -s "$source/LICENSE" "$share/doc/quillsum/copyright" ||
        fail "share/doc/quillsum/copyright is not the LICENSE"

    local metainfo="$share/metainfo/$app_id.metainfo.xml" out
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli rejects the metadata: $out"
    grep -q "<id>$app_id</id>" "$metainfo" || fail "the metadata's id is not $app_id"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "the metadata does not launch $app_id.desktop"

    local entry="$share/applications/$app_id.desktop" icon
    # Hints and warnings count as well as errors.
    if ! out=$(desktop-file-validate "$entry" 2>&1) || [[ -n $out ]]; then
        fail "desktop-file-validate complains: $out"
    fi
    expect_eq "desktop entry Type" Application "$(desktop_value "$entry" Type)"
    expect_eq "desktop entry Terminal" false "$(desktop_value "$entry" Terminal)"
    icon=$(desktop_value "$entry" Icon)
    expect_eq "desktop entry Icon" "$app_id" "$icon"
    [[ -f $share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "no hicolor icon named '$icon'"
    local categories
    categories=";$(desktop_value "$entry" Categories)"
    for category in Education Math; do
        [[ $categories == *";$category;"* ]] || fail "desktop entry Categories lacks $category"
    done
}
