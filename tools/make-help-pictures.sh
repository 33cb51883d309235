#!/usr/bin/env bash
# Makes the help pictures in resources/images from the program's own screens:
# a generated book is driven from the console, the screens are saved and cut,
# and the part the help text speaks of is ringed in the app's red. Each
# picture is made in both looks: NAME.png from light screens, NAME_dark.png
# from dark ones (the screens show the one of their look).
# Run by hand from the repository root after building BUILD_DIR; the output
# is committed.
#   tools/make-help-pictures.sh [BUILD_DIR]
set -euo pipefail

BUILD=${1:-build-check}
OUT=resources/images
WORK=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$WORK"' EXIT
RED='#ff6255'
# The look being made (light or dark), its picture suffix and its colours:
# the frame around a cut, and the message picture's page, bubble and text.
LOOK=light
SUFFIX=""
FRAME='#e3e5ee'
PAGE='#f5f6fa'
BUBBLE='#e6e8f0'
INK='#3a3d4a'
# The program shows the current month, so the book ends today.
DAY=$(date -u +%Y%m%d)

mirabook() {  # LOCALE HOME SCRIPT
    LC_ALL=$1 TZ=UTC "$BUILD/src/app/mirabook" --home "$2" --script "$3" >"$WORK/log" 2>&1 ||
        { cat "$WORK/log"; exit 1; }
}

png() { convert "${@:1:$#-1}" -strip -define png:exclude-chunks=date,time "${@: -1}"; }

# NAME SOURCE CROP then rings as "x0,y0 x1,y1" boxes in the source's points.
cut() {
    local name=$1 src=$2 crop=$3
    shift 3
    local ox=${crop#*+}
    local oy=${ox#*+}
    ox=${ox%%+*}
    local draw=""
    for box in "$@"; do
        local a=${box% *} b=${box#* }
        draw+="roundrectangle $((${a%,*} - ox)),$((${a#*,} - oy)) $((${b%,*} - ox)),$((${b#*,} - oy)) 8,8 "
    done
    png "$src" -crop "$crop" +repage -fill none -stroke "$RED" -strokewidth 3 -draw "$draw" \
        -bordercolor "$FRAME" -border 1 "$OUT/${name%.png}$SUFFIX.png"
}

shots() {  # LANG LOCALE ADD DESCRIPTION NOTE MESSAGE
    local lang=$1 locale=$2 add=$3 description=$4 note=$5 message=$6
    local home=$WORK/home_${lang}_$LOOK
    "$BUILD/tools/make-book" --home "$home" --records 300 --last-day $DAY --force >/dev/null
    # A note on one record, and a message's text kept on another as when it
    # was made from the message (the console types into one-line fields only).
    sqlite3 "$home/app/Documents/quenta.sqlite" \
        "UPDATE ZINOUTCOME SET ZMEMO = '${note//\'/\'\'}' WHERE ZCONTENT = 'City Clinic';
         UPDATE ZINOUTCOME SET ZMEMO = '${message//\'/\'\'}' WHERE ZCONTENT = 'Department Store';"
    # The settings are changed in English, where the console knows the texts.
    cat >"$WORK/set.txt" <<EOF
tab 3
wait 1
tap Copy-Paste Settings
wait 1
tap Read message texts
wait 1
tap On
wait 1
back
wait 1
tap Transaction Settings
wait 1
tap Show notes in the daily list
wait 1
tap On
wait 1
EOF
    if [ "$LOOK" = dark ]; then
        cat >>"$WORK/set.txt" <<EOF
back
wait 1
tap Style
wait 1
tap Dark mode
wait 1
EOF
    fi
    mirabook en_US.UTF-8 "$home" "$WORK/set.txt"
    cat >"$WORK/look.txt" <<EOF
wait 1
screenshot $WORK/records_$lang.png
tab 2
wait 1
screenshot $WORK/account_$lang.png
tab 0
wait 1
tap $add
wait 1
tap $description
type Cit
wait 1
screenshot $WORK/auto_$lang.png
EOF
    mirabook "$locale" "$home" "$WORK/look.txt"
    cat >"$WORK/memo.txt" <<EOF
tap Department Store
wait 1
screenshot $WORK/memo_$lang.png
EOF
    mirabook "$locale" "$home" "$WORK/memo.txt"
}

# A message bubble with the copy menu over it, as a phone's message list shows.
copy_picture() {  # NAME MESSAGE COPY SELECT FONT
    png -size 340x150 xc:"$PAGE" \
        -fill "$BUBBLE" -stroke none -draw "roundrectangle 16,62 300,134 14,14" \
        -fill "$INK" -font "$5" -pointsize 14 -annotate +30+90 "$2" \
        -fill '#3a3d4a' -draw "roundrectangle 60,12 230,48 8,8" \
        -draw "polygon 132,48 148,48 140,57" \
        -fill white -pointsize 14 -annotate +76+36 "$3" \
        -fill '#9da2bf' -draw "line 138,20 138,40" -fill white -annotate +150+36 "$4" \
        -fill none -stroke "$RED" -strokewidth 3 -draw "roundrectangle 64,15 134,45 7,7" \
        -bordercolor "$FRAME" -border 1 "$OUT/${1%.png}$SUFFIX.png"
}

FONT_LATIN=$(fc-match -f '%{file}' 'DejaVu Sans')
FONT_KO=$(fc-match -f '%{file}' 'sans:lang=ko')

make_look() {
    shots en en_US.UTF-8 Add Description "Check-up, next visit in June" \
        "Mira Bank: USD 45.00 spent at CITY BOOKS"
    shots ko ko_KR.UTF-8 추가 내용 "정기 검진, 6월 재방문" "[미라카드] 45,000원 승인 시티북스"

    for lang in en ko; do
        suffix=$([ $lang = en ] && echo _eng || echo "")
        cut "smsPaste$suffix.png" "$WORK/records_$lang.png" 390x130+0+636 "257,694 317,754"
        cut "showMemo$suffix.png" "$WORK/records_$lang.png" 390x262+0+222 "4,348 386,396"
        cut "autoComplete$suffix.png" "$WORK/auto_$lang.png" 390x230+0+140 "84,246 370,318"
        cut "smsMemo$suffix.png" "$WORK/memo_$lang.png" 390x330+0+140 "14,400 376,448"
    done
    # One picture for every language, from the Korean screens.
    cut prepay_01.png "$WORK/account_ko.png" 390x184+0+546 "4,640 386,684"
    cut prepay_02.png "$WORK/account_ko.png" 390x184+0+546 "180,550 280,728"
    cut memo_eng.png "$WORK/records_en.png" 260x135+130+630 "197,694 257,754"
    cut memo_kr.png "$WORK/records_ko.png" 260x135+130+630 "197,694 257,754"
    copy_picture smsCopy_eng.png "Mira Bank: USD 45.00 spent at CITY BOOKS" Copy "Select all" "$FONT_LATIN"
    copy_picture smsCopy.png "[미라카드] 45,000원 승인 시티북스" 복사 "전체 선택" "$FONT_KO"
}

make_look
LOOK=dark SUFFIX=_dark FRAME='#343639' PAGE='#1f2022' BUBBLE='#393b41' INK='#fafafa' make_look
