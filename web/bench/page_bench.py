"""How long the page is busy when a go button converts 1 MiB of array text,
in headless Chromium: from the click to the result shown (the next frame
painted), and the longest task the page ran meanwhile, during which it could
answer no key or click. The preview draws the result too.

    /usr/bin/python3 web/bench/page_bench.py PAGE_DIR
"""

import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', 'tests'))
from page_test import Page, start_browser  # noqa: E402


def array_text(head, count, digits, seed):
    """The arrays of bench/inputs.cpp, 16 values to a line, each line opened
    by a comment that numbers it."""
    hexdigits = '0123456789abcdef'
    parts = [head]
    state = seed
    for i in range(count):
        if i % 16 == 0:
            parts.append(f'/* 0x{i & 0xffff:04x} */ ')
        state = (state * 1103515245 + 12345) & 0xffffffff
        parts.append('0x' + ''.join(hexdigits[(state >> (4 * d + 8)) & 15] for d in range(digits)))
        if i + 1 < count:
            parts.append(',\n  ' if i % 16 == 15 else ',')
    parts.append('};\n')
    return ''.join(parts)


def values_for(size, digits):
    return int(size / (2 + digits + 1 + (3 + 13) / 16))


MIB = 1 << 20
ROWS = [
    ('Command1', {'Text1': array_text('layer1[] = {', values_for(MIB, 2) & ~1, 2, 1)}),
    ('Command2', {'Text2': array_text('layer1[] = {', values_for(MIB // 2, 4), 4, 1) +
                  array_text('layer2[] = {', values_for(MIB // 2, 4), 4, 2)}),
    ('Command3', {'Text4': array_text('sprite1[] = {', values_for(MIB // 3, 2), 2, 1) +
                  array_text('sprite2[] = {', values_for(MIB // 3, 2), 2, 2),
                  'Text5': array_text('mask[] = {', values_for(MIB // 3, 2), 2, 3)}),
]

MEASURE = '''
const [button, done] = [arguments[0], arguments[arguments.length - 1]];
const tasks = [];
const observer = new PerformanceObserver((list) => {
  for (const entry of list.getEntries()) tasks.push(entry.duration);
});
observer.observe({type: 'longtask'});
// The result shows in Text7, which holds the last run's until then.
document.getElementById('Text7').value = '';
const start = performance.now();
document.getElementById(button).click();
const wait = () => {
  if (document.getElementById('Text7').value === '') return requestAnimationFrame(wait);
  requestAnimationFrame(() => setTimeout(() => {
    const shown = performance.now() - start;
    setTimeout(() => {
      observer.disconnect();
      done([shown, Math.max(0, ...tasks), document.getElementById('Text7').value.length]);
    }, 200);
  }, 0));
};
requestAnimationFrame(wait);
'''


def main():
    page_dir = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as profile:
        driver = start_browser(profile)
        driver.set_script_timeout(120)
        try:
            page = Page(driver)
            page.open('file://' + os.path.join(page_dir, 'index.html'))
            print('Button    input      shown after   longest task   (median of 5, ms)')
            for button, fields in ROWS:
                for name, text in fields.items():
                    page.set(name, text)
                runs = [driver.execute_async_script(MEASURE, button) for _ in range(5)]
                size = sum(len(t) for t in fields.values())
                shown = statistics.median(r[0] for r in runs)
                longest = statistics.median(r[1] for r in runs)
                print(f'{button:9} {size / MIB:5.2f} MiB {shown:12.0f} {longest:14.0f}')
        finally:
            driver.quit()


if __name__ == '__main__':
    main()
