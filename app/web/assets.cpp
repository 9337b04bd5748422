/*
 * Keeps the stylesheet and the page script as raw string literals and hands them out as views. In
 * the browser the script sets up the header buttons, the search text of each row and the search
 * box, then calls readHash and apply(false). From then on its state object holds the query and the
 * sort: typing or a header click changes it and calls apply(true), which also rewrites the
 * address, while a changed hash goes through readHash and apply(false). replaceState raises no
 * hashchange event, so the two paths do not feed each other.
 */
#include "app/web/assets.h"

namespace {

// A DOS screen: light grey on black, the sixteen colours of the palette for
// the colour codes (f = foreground, b = background), monospace for the art.
constexpr std::string_view stylesheet = R"css(html{background:#000;color:#aaa}
body{font:15px/1.35 "DejaVu Sans Mono",monospace;margin:1em 2em}
a{color:#5ff}a:visited{color:#f5f}
h1{color:#fff;font-size:1.5em}h2{color:#ff5;font-size:1.2em}
nav a{margin-right:1.5em}
table{border-collapse:collapse;margin:.5em 0}
th,td{padding:.15em .6em;vertical-align:top;text-align:left}
thead th{color:#fff;border-bottom:1px solid #555}
tbody tr:nth-child(even){background:#0a0a0a}
td.r,th.r{text-align:right}
pre{margin:.3em 0 0;font:inherit;white-space:pre}
th button{font:inherit;color:inherit;background:none;border:0;padding:0;cursor:pointer;text-decoration:underline dotted}
th[aria-sort=ascending] button::after{content:" \2191"}th[aria-sort=descending] button::after{content:" \2193"}
#search{font:inherit;background:#111;color:#fff;border:1px solid #555;padding:.2em .4em;width:24em}
.count{color:#888}
figure.chart{display:flex;flex-wrap:wrap;gap:1.5em;align-items:flex-start;margin:1em 0 2em}
figure.chart figcaption{flex-basis:100%;color:#ff5;font-weight:bold}
svg{background:#050505;max-width:100%;height:auto}
svg .bar{fill:#0aa}svg .lbl{fill:#aaa;font-size:12px}svg .val{fill:#fff;font-size:11px}
table.data{font-size:.9em}
.f0{color:#000}.f1{color:#00a}.f2{color:#0a0}.f3{color:#0aa}.f4{color:#a00}.f5{color:#a0a}.f6{color:#a50}.f7{color:#aaa}
.f8{color:#555}.f9{color:#55f}.f10{color:#5f5}.f11{color:#5ff}.f12{color:#f55}.f13{color:#f5f}.f14{color:#ff5}.f15{color:#fff}
.b0{background:#000}.b1{background:#00a}.b2{background:#0a0}.b3{background:#0aa}.b4{background:#a00}.b5{background:#a0a}.b6{background:#a50}.b7{background:#aaa}
.b8{background:#555}.b9{background:#55f}.b10{background:#5f5}.b11{background:#5ff}.b12{background:#f55}.b13{background:#f5f}.b14{background:#ff5}.b15{background:#fff}
)css";

// Filters the rows of the file table as one types (name and descriptions,
// any case) and sorts it by a column's header. The address keeps both:
// #q=WORD&sort=size opens the page filtered and sorted. Without the script
// the page is the whole table in its own order.
constexpr std::string_view script = R"js("use strict";
(function () {
  var table = document.querySelector("table.files");
  if (!table) return;
  var body = table.tBodies[0];
  var rows = Array.prototype.slice.call(body.rows);
  var heads = {};
  Array.prototype.forEach.call(table.tHead.rows[0].cells, function (th, i) {
    var kind = th.dataset.sort;
    if (!kind) return;
    heads[kind] = { th: th, column: i };
    var b = document.createElement("button");
    b.type = "button";
    while (th.firstChild) b.appendChild(th.firstChild);
    th.appendChild(b);
    b.addEventListener("click", function () {
      state.sort = state.sort === kind ? "-" + kind : kind;
      apply(true);
    });
  });
  // What the search looks at: the name and the descriptions.
  rows.forEach(function (r, i) {
    r.order = i;
    var d = r.querySelector("td.d");
    r.words = (r.cells[heads.name.column].textContent + " " + (d ? d.textContent : "")).toLowerCase();
  });
  var box = document.createElement("input");
  box.type = "search";
  box.id = "search";
  box.placeholder = "Search names and descriptions";
  box.setAttribute("aria-label", "Search names and descriptions");
  var count = document.createElement("span");
  count.className = "count";
  var p = document.createElement("p");
  p.appendChild(box);
  p.appendChild(document.createTextNode(" "));
  p.appendChild(count);
  table.parentNode.insertBefore(p, table);

  var state = { q: "", sort: "" };
  function readHash() {
    state.q = ""; state.sort = "";
    location.hash.replace(/^#/, "").split("&").forEach(function (part) {
      var eq = part.indexOf("=");
      if (eq < 0) return;
      var key = part.slice(0, eq), value;
      try { value = decodeURIComponent(part.slice(eq + 1).replace(/\+/g, " ")); } catch (e) { return; }
      if (key === "q") state.q = value;
      if (key === "sort" && heads[value.replace(/^-/, "")]) state.sort = value;
    });
    box.value = state.q;
  }
  function key(r, kind) {
    if (kind === "size") return Number(r.dataset.s);
    if (kind === "date") return Number(r.dataset.d);
    if (kind === "downloads") return Number(r.cells[heads.downloads.column].textContent);
    return r.cells[heads.name.column].textContent.toLowerCase();
  }
  // Names A to Z; sizes, dates and downloads largest, newest, most first.
  // A second click turns the order round; equal keys keep the page's order.
  function compare(kind, back) {
    return function (a, b) {
      var x = key(a, kind), y = key(b, kind), d;
      if (kind === "name") d = x < y ? -1 : x > y ? 1 : 0;
      else d = y - x;
      if (back) d = -d;
      return d || a.order - b.order;
    };
  }
  function apply(write) {
    var words = state.q.toLowerCase().split(/\s+/).filter(Boolean), shown = 0;
    rows.forEach(function (r) {
      var hit = words.every(function (w) { return r.words.indexOf(w) >= 0; });
      r.hidden = !hit;
      if (hit) shown++;
    });
    var kind = state.sort.replace(/^-/, ""), ordered = rows.slice();
    if (kind) ordered.sort(compare(kind, state.sort.charAt(0) === "-"));
    else ordered.sort(function (a, b) { return a.order - b.order; });
    var f = document.createDocumentFragment();
    ordered.forEach(function (r) { f.appendChild(r); });
    body.appendChild(f);
    Object.keys(heads).forEach(function (k) {
      var th = heads[k].th;
      if (k === kind) th.setAttribute("aria-sort", (state.sort.charAt(0) === "-") === (k === "name") ? "descending" : "ascending");
      else th.removeAttribute("aria-sort");
    });
    count.textContent = shown + " of " + rows.length + " files";
    if (write) {
      var parts = [];
      if (state.q) parts.push("q=" + encodeURIComponent(state.q));
      if (state.sort) parts.push("sort=" + state.sort);
      history.replaceState(null, "", parts.length ? "#" + parts.join("&") : location.pathname);
    }
  }
  box.addEventListener("input", function () { state.q = box.value; apply(true); });
  window.addEventListener("hashchange", function () { readHash(); apply(false); });
  readHash();
  apply(false);
})();
)js";

}  // namespace

// The view points at a literal with static storage, so it stays valid for the whole run. The rules
// are tied to the markup by class name: the charts use chart, data, bar, lbl, val and r, and a
// name changed on one side only loses its look. The fills of .lbl and .val matter, since SVG text
// is black by default and would vanish on the near-black #050505. Each colour code from 0 to 15
// has an f and a b class. The text must not contain the literal's own end mark, a closing
// parenthesis followed by css and a quote, or the string would stop there.
std::string_view stylesheet_text() { return stylesheet; }
// The script needs a header cell whose data-sort is name, because it reads heads.name for every
// row, and numbers in data-s and data-d to sort by size and date. A first click on size gives y -
// x, so 900 comes before 20; a second sets -size and negates the difference. Equal keys fall back
// to the order noted at load, in both directions. In aria-sort a plain size is therefore
// descending and a plain name ascending. A row must contain all the search words, as substrings in
// any order. Appending a row already in the table moves it, so apply makes no duplicates.
std::string_view script_text() { return script; }
