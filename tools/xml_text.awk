# The text of XML that escapes, for the summary scripts: the characters its
# entities stand for, numbered ones in UTF-8. Run in the C locale, where %c
# gives one byte in every awk.
function text(s,    out, ref) {
  out = ""
  while (match(s, /&(#[0-9]+|#x[0-9A-Fa-f]+|amp|lt|gt|quot|apos);/)) {
    out = out substr(s, 1, RSTART - 1)
    ref = substr(s, RSTART + 1, RLENGTH - 2)
    s = substr(s, RSTART + RLENGTH)
    if (ref == "amp") out = out "&"
    else if (ref == "lt") out = out "<"
    else if (ref == "gt") out = out ">"
    else if (ref == "quot") out = out "\""
    else if (ref == "apos") out = out "\047"
    else out = out utf8(ref ~ /^#x/ ? hex(substr(ref, 3)) : substr(ref, 2) + 0)
  }
  return out s
}
function hex(digits,    n, i) {
  n = 0
  for (i = 1; i <= length(digits); i++)
    n = n * 16 + index("0123456789abcdef", tolower(substr(digits, i, 1))) - 1
  return n
}
function utf8(n,    tail) {
  if (n < 128) return sprintf("%c", n)
  tail = sprintf("%c", 128 + n % 64)
  if (n < 2048) return sprintf("%c", 192 + int(n / 64)) tail
  tail = sprintf("%c", 128 + int(n / 64) % 64) tail
  if (n < 65536) return sprintf("%c", 224 + int(n / 4096)) tail
  return sprintf("%c%c", 240 + int(n / 262144), 128 + int(n / 4096) % 64) tail
}
function attribute(line, key) {
  if (!match(line, " " key "=\"[^\"]*\"")) return ""
  return text(substr(line, RSTART + length(key) + 3, RLENGTH - length(key) - 4))
}
