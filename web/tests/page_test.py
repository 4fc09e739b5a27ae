"""The web page in a real browser: headless Chromium driven through
chromedriver, from disk (file://) and from a static server.

    /usr/bin/python3 web/tests/page_test.py PAGE_DIR [unittest options]
"""

import base64
import os
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

PAGE_DIR = None  # set from the command line

CHROMIUM_ARGS = [
    '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic',
    '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--window-size=1100,1300',
]


def start_browser(user_data_dir):
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for arg in CHROMIUM_ARGS:
        options.add_argument(arg)
    options.add_argument(f'--user-data-dir={user_data_dir}')
    options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    return webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)


def console_problems(driver):
    """The warnings and errors the browser's console took since last asked."""
    return [entry for entry in driver.get_log('browser')
            if entry['level'] in ('WARNING', 'SEVERE')]


def png_file(width, height, depth, colour, raw, chunks=(), end=True):
    """A PNG file whose header says `width` x `height` pixels of `depth`
    bits and colour type `colour`, of the bytes `raw` (its rows, each behind
    a filter byte), with any `chunks` ((type, data) pairs) after its header
    and its IEND chunk where `end`: written here, apart from the browser that
    reads it, whatever the header claims."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))
    return (b'\x89PNG\r\n\x1a\n' +
            chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, depth, colour, 0, 0, 0)) +
            b''.join(chunk(kind, data) for kind, data in chunks) +
            chunk(b'IDAT', zlib.compress(raw)) + (chunk(b'IEND', b'') if end else b''))


def png_bytes(rows, chunks=(), depth=8, end=True):
    """A PNG of RGBA pixels of `depth` bits a channel (8 or 16), `rows` of
    (r, g, b, a) tuples, with any `chunks` after its header."""
    height, width = len(rows), len(rows[0])
    channel = '>B' if depth == 8 else '>H'
    raw = b''.join(b'\0' + b''.join(struct.pack(channel, c) for pixel in row for c in pixel)
                   for row in rows)
    return png_file(width, height, depth, 6, raw, chunks, end)


def png_pixels(data):
    """The pixels of an 8-bit RGBA or RGB PNG without interlace, as rows of
    (r, g, b, a) tuples."""
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    at, idat = 8, b''
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour)
        elif kind == b'IDAT':
            idat += body
        at += 12 + length
    size = 4 if colour == 6 else 3
    raw, stride = zlib.decompress(idat), width * size
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - size] if i >= size else 0
            up, corner = previous[i], previous[i - size] if i >= size else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                nearest = min((abs(p - left), 0, left), (abs(p - up), 1, up),
                              (abs(p - corner), 2, corner))[2]
                line[i] = (line[i] + nearest) & 255
        rows.append([tuple(line[x * size:(x + 1) * size]) + ((255,) if size == 3 else ())
                     for x in range(width)])
        previous = line
    return rows


class Page:
    """The page in one browser, with the few steps every test takes."""

    def __init__(self, driver):
        self.driver = driver

    def open(self, url):
        self.driver.get(url)
        WebDriverWait(self.driver, 20).until(
            lambda d: d.execute_script('return document.documentElement.dataset.ready'))

    def field(self, name):
        return self.driver.find_element(By.ID, name)

    def set(self, name, text):
        """Puts `text` in a field as a paste would, and tells the page."""
        self.driver.execute_script(
            'const f = document.getElementById(arguments[0]); f.value = arguments[1];'
            'f.dispatchEvent(new Event("input", {bubbles: true}));', name, text)

    def value(self, name):
        return self.driver.execute_script(
            'return document.getElementById(arguments[0]).value', name)

    def click(self, name):
        self.field(name).click()

    def alert(self, section):
        """The refusal said under a row (1 to 3), the layout section (4), the
        preview (5) or the result (7)."""
        return self.field(f'Error{section}').text

    def refusals(self):
        """Every refusal the page shows."""
        return self.driver.execute_script(
            'return [...document.querySelectorAll(".refusal")].map(e => e.textContent)'
            '.filter(Boolean)')

    def selection(self):
        """The focused field's name and its selected text."""
        return self.driver.execute_script(
            'const f = document.activeElement;'
            'return [f.id, f.value.substring(f.selectionStart, f.selectionEnd)]')

    def caret(self):
        """The focused field's name and its selection's start and end."""
        return self.driver.execute_script(
            'const f = document.activeElement;'
            'return [f.id, f.selectionStart, f.selectionEnd]')

    def selection_in_view(self, name):
        """Whether both ends of the focused field's selection are in its view,
        as the browser lays out its text: each end is made the caret with
        the arrow key a person would press, and the browser scrolls the field
        only where the caret is out of view. The field's scroll position and
        selection are given back afterwards; returns the positions seen."""
        def state():
            return self.driver.execute_script(
                'const f = document.getElementById(arguments[0]);'
                'return [f.scrollLeft, f.scrollTop, f.selectionStart, f.selectionEnd]', name)

        shown = state()
        seen = []
        for key in (Keys.LEFT, Keys.RIGHT):
            self.field(name).send_keys(key)
            seen.append(state()[:2])
            self.driver.execute_script(
                'const [f, left, top, start, end] = [document.getElementById(arguments[0]),'
                '                                    ...arguments[1]];'
                'f.setSelectionRange(start, end); f.scrollLeft = left; f.scrollTop = top;',
                name, shown)
        return all(at == shown[:2] for at in seen), shown, seen

    def accessibility(self, name):
        """The accessible name and description of the element with this id,
        as the browser gives them to a screen reader."""
        document = self.driver.execute_cdp_cmd('DOM.getDocument', {})
        node = self.driver.execute_cdp_cmd('DOM.querySelector', {
            'nodeId': document['root']['nodeId'], 'selector': f'#{name}'})
        tree = self.driver.execute_cdp_cmd('Accessibility.getPartialAXTree', {
            'nodeId': node['nodeId'], 'fetchRelatives': False})
        ax = tree['nodes'][0]
        return (ax.get('name', {}).get('value', ''),
                ax.get('description', {}).get('value', ''))

    def choose(self, name, value):
        Select(self.field(name)).select_by_value(value)

    def set_layout(self, layout):
        """Types a layout into the preview's Layout box, and leaves it."""
        self.driver.execute_script(
            'const box = document.getElementById("PreviewLayout"); box.value = arguments[0];'
            'box.dispatchEvent(new Event("change", {bubbles: true}));', layout)

    def canvas_colours(self, width, height):
        """The palette index (0 white to 3 black) of each image pixel, read
        from the middle of its square on the canvas."""
        rows = self.driver.execute_script('''
            const [w, h] = arguments;
            const canvas = document.getElementById('PreviewCanvas');
            const zoom = canvas.width / w;
            const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            const rows = [];
            for (let y = 0; y < h; ++y) {
              const row = [];
              for (let x = 0; x < w; ++x) {
                const middle = Math.floor(zoom / 2);
                const at = 4 * ((y * zoom + middle) * canvas.width + x * zoom + middle);
                row.push([data[at], data[at + 1], data[at + 2], data[at + 3]]);
              }
              rows.push(row);
            }
            return [canvas.width, canvas.height, rows];''', width, height)
        canvas_width, canvas_height, pixels = rows
        greys = {255: 0, 170: 1, 85: 2, 0: 3}
        return canvas_width, canvas_height, [
            [greys.get(p[0], 'T') if p[0] == p[1] == p[2] and p[3] == 255 else '?'
             for p in row] for row in pixels]

    def canvas_squares(self, width, height):
        """For each image pixel, the set of colours of the canvas pixels in
        its square: '#rrggbb' for an opaque one, 'clear' for any other."""
        return [[set(square) for square in row] for row in self.driver.execute_script('''
            const [w, h] = arguments;
            const canvas = document.getElementById('PreviewCanvas');
            const zoom = canvas.width / w;
            const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            const hex = (n) => n.toString(16).padStart(2, '0');
            const rows = [];
            for (let y = 0; y < h; ++y) {
              const row = [];
              for (let x = 0; x < w; ++x) {
                const colours = new Set();
                for (let dy = 0; dy < zoom; ++dy) {
                  for (let dx = 0; dx < zoom; ++dx) {
                    const at = 4 * ((y * zoom + dy) * canvas.width + x * zoom + dx);
                    colours.add(data[at + 3] === 255
                      ? '#' + hex(data[at]) + hex(data[at + 1]) + hex(data[at + 2]) : 'clear');
                  }
                }
                row.push([...colours]);
              }
              rows.push(row);
            }
            return rows;''', width, height)]

    def type_number(self, name, text):
        """Types `text` into a number input, in place of what it held, as a
        person would: every key tells the page."""
        field = self.field(name)
        field.send_keys(Keys.CONTROL, 'a')
        field.send_keys(Keys.BACKSPACE)
        if text:
            field.send_keys(text)

    def message(self):
        return self.field('PreviewMessage').text

    def set_scheme(self, scheme):
        self.driver.execute_cdp_cmd('Emulation.setEmulatedMedia', {
            'features': [{'name': 'prefers-color-scheme', 'value': scheme}]})

    def call_api(self, body, *args):
        """The value of `body`, a function body run with `api` (the page's
        SpriteconvApi on a module of its own) and `args`; an exception it
        throws comes back as {thrown: 'Name: message'}."""
        return self.driver.execute_async_script('''
            const [body, ...rest] = arguments;
            const done = rest.pop();
            SpriteconvApi.load(SpriteconvModule).then((api) => {
              try {
                done(new Function('api', 'args', body)(api, rest));
              } catch (error) {
                done({thrown: `${error.name}: ${error.message}`});
              }
            });''', body, *args)


# Two NES tiles as a tile editor exports them: CR LF, a comment naming
# each tile, one plane to a line.
TILES_TEMPLATE = (
    '// coin.chr: 2 tiles, 8x8, 2 bits a pixel\r\n'
    'const unsigned char coin_chr[32] = {{\r\n'
    '  /* Tile 0x00 */\r\n'
    '  {},{},{},{},{},{},{},{}, // 0x00-0x07\r\n'
    '  {},{},{},{},{},{},{},{},\r\n'
    '  /* Tile 0x01 */\r\n'
    '  {},{},{},{},{},{},{},{},\r\n'
    '  {},{},{},{},{},{},{},{}\r\n'
    '}};\r\n')
NES_VALUES = ['0x3C', '0x7E', '0xFF', '0xFF', '0xFF', '0xFF', '0x7E', '0x3C',
              '0x00', '0x3C', '0x42', '0x5A', '0x5A', '0x42', '0x3C', '0x00',
              '0x18', '0x3C', '0x7E', '0xFF', '0x18', '0x18', '0x18', '0x18',
              '0x00', '0x18', '0x3C', '0x7E', '0x00', '0x00', '0x00', '0x00']
# The Game Boy's order: each row's plane 0 byte, then its plane 1 byte.
GB_VALUES = [NES_VALUES[tile * 16 + plane * 8 + row]
             for tile in range(2) for row in range(8) for plane in range(2)]


# The preview's greys for 2 bit planes, colour 0 (white) to 3 (black).
GREYS = [(255, 255, 255, 255), (170, 170, 170, 255), (85, 85, 85, 255), (0, 0, 0, 255)]


def nes_colours(values):
    """The colours of NES tiles drawn side by side, row by row: each pixel
    its bit of plane 0's row, plus twice its bit of plane 1's."""
    tiles = len(values) // 16
    rows = [[0] * (8 * tiles) for _ in range(8)]
    for tile in range(tiles):
        for y in range(8):
            low, high = (int(values[tile * 16 + plane * 8 + y], 16) for plane in (0, 1))
            for x in range(8):
                rows[y][tile * 8 + x] = (low >> (7 - x) & 1) + 2 * (high >> (7 - x) & 1)
    return rows


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.profile = tempfile.TemporaryDirectory()
        cls.driver = start_browser(cls.profile.name)
        cls.url = 'file://' + os.path.join(PAGE_DIR, 'index.html')

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.profile.cleanup()

    def setUp(self):
        self.page = Page(self.driver)
        self.page.open(self.url)

    def test_loads_from_disk_without_the_network(self):
        urls = self.driver.execute_script(
            'return [location.href, ...performance.getEntriesByType("resource").map(e => e.name)]')
        for url in urls:
            self.assertTrue(url.startswith('file://'), url)
        self.assertEqual(self.page.alert(1), '')
        self.assertEqual(self.driver.find_element(By.ID, 'LoadError').text, '')

    def test_rows_convert(self):
        cases = [
            ('README row 1', 'Command1', {'Text1': 'layer1[] = {0xab,0xcd,0x12,0x34};'},
             'layer1[] = {0xabcd,0x1234};'),
            ('README row 2', 'Command2',
             {'Text2': 'layer1[] = {0xabcd,0xefgh};layer2[] = {0x1234,0x5678};'},
             '0xabcd,0x1234,0xefgh,0x5678,'),
            ('README row 3', 'Command3', {'Text4': '{0xab,0xcd};{0x12,0x34};',
                                          'Text5': '{0xf0,0x0f};'},
             '0xab,0x12,0xf0,0xcd,0x34,0x0f,'),
            ('lines kept', 'Command1', {'Text1': 'a[] = {\n  0xab, 0xcd,\n  0x12, 0x34\n};\n'},
             'a[] = {\n  0xabcd,\n  0x1234\n};\n'),
            ('real C text, declarations of different lengths', 'Command2',
             {'Text2': 'drum[] = {\n  16, 16,\n  0x00, 0x80\n};\n'
                       'drumMask[] = {\n  0xc0, 0xff\n};'},
             '0x00, 0xc0, 0x80\n,0xff\n,'),
            ('comments skipped', 'Command1',
             {'Text1': '/* tile 0x00 */\nt[] = {0x07, 0x07}; // 0x99'},
             '/* tile 0x00 */\nt[] = {0x0707}; // 0x99'),
        ]
        for name, button, fields, expected in cases:
            with self.subTest(name):
                for field, text in fields.items():
                    self.page.set(field, text)
                self.page.click(button)
                self.assertEqual(self.page.value('Text7'), expected)
                for row in (1, 2, 3):
                    self.assertEqual(self.page.alert(row), '')

    def test_refusal_says_why_and_selects_the_value(self):
        cases = [
            # Characters of 2, 3 and 4 bytes in front of the value: the
            # selection counts UTF-16 units, the library UTF-8 bytes.
            ('odd count', 'Command1', {'Text1': '// é 日本 😀\n{0xab,0xcd,0x12};'},
             1, 'Text1', '0x12', 'value 3'),
            ('bad layer', 'Command2', {'Text2': '{0xab,0x};{0x12,0x34};'},
             2, 'Text2', '0x', 'value 2'),
            # The mask's place is counted in the mask, not in the layers.
            ('mask at fault', 'Command3',
             {'Text4': 'é{0xab,0xcd};{0x12,0x34};',
              'Text5': '/* 日本 😀 */{0xf0,0x0f,0x};'},
             3, 'Text5', '0x', 'value 3'),
        ]
        for name, button, fields, row, field, selected, words in cases:
            with self.subTest(name):
                self.page.set('Text7', 'old result')
                for f, text in fields.items():
                    self.page.set(f, text)
                self.page.click(button)
                self.assertIn(words, self.page.alert(row).lower())
                self.assertEqual(self.page.selection(), [field, selected])
                self.assertEqual(self.field_attr(field, 'aria-invalid'), 'true')
                self.assertEqual(self.page.value('Text7'), '')
                alert = self.driver.find_element(By.ID, f'Error{row}')
                self.assertEqual(alert.get_attribute('role'), 'alert')

        # The next conversion takes the refusal away.
        self.page.set('Text1', '0xab,0xcd')
        self.page.click('Command1')
        self.assertEqual(self.page.alert(1), '')
        self.assertEqual(self.page.value('Text7'), '0xabcd')

    def test_refusal_brings_the_value_into_view(self):
        lines = [f'  0x{i:02x}, 0x{i:02x}, /* row {i} */' for i in range(30)]
        lines[4] = '  0x04, 0x, /* row 4 */'
        values = [f'0x{i % 256:02x}' for i in range(3000)]
        values[1500] = '0x'
        pairs = 1024 * 1024 // 14
        big = ['big[] = {\n'] + [
            f'0x{i % 256:02x}, 0x{(i * 7) % 256:02x}, ' + ('\n' if i % 8 == 7 else '')
            for i in range(pairs)] + ['};\n']
        big[pairs // 2] = '0x, 0x00, '
        # Long single lines, where a sum of characters' widths drifts from
        # the browser's layout: tabs, and 600 KB of ", ".
        tabbed = [f'0x{i % 256:02x}' for i in range(20000)]
        tabbed[19991] = '0x'
        spaced = [f'0x{i % 256:02x}' for i in range(100000)]
        spaced[99990] = '0x'
        cases = [
            ('line 5 of 30', 1100, '\n'.join(['tiles[] = {'] + lines + ['};']), '0x'),
            ('value 1501 of one long line', 1100, 'row[] = {' + ','.join(values) + '};', '0x'),
            ('the middle of 1 MiB', 1100, ''.join(big), '0x'),
            ('near the end of 120 KB joined by tabs', 1100,
             'row[] = {' + ',\t'.join(tabbed) + '};', '0x'),
            ('near the end of 600 KB joined by ", "', 700,
             'row[] = {' + ', '.join(spaced) + '};', '0x'),
        ]
        try:
            for name, width, text, selected in cases:
                with self.subTest(name):
                    self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                        'width': width, 'height': 900, 'deviceScaleFactor': 1, 'mobile': False})
                    self.page.set('Text1', text)
                    self.page.click('Command1')
                    self.assertEqual(self.page.selection(), ['Text1', selected])
                    in_view, shown, seen = self.page.selection_in_view('Text1')
                    self.assertTrue(in_view, (shown, seen))
        finally:
            self.driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})

    def test_a_mask_short_of_values_marks_the_mask(self):
        layers = 'sprite[] = {0xab,0xcd};\nsprite2[] = {0x12,0x34};'
        export = 'mask[] = {\r\n  0xf0, /* 0x0f */\r\n};\r\n'
        cases = [
            ('empty', '', 0),
            ('one value of two', '{0xf0};', 5),
            # A text area holds CR LF as LF.
            ('an export with CR LF', export, len('mask[] = {\n  0xf0')),
        ]
        for name, mask, at in cases:
            with self.subTest(name):
                self.page.set('Text4', layers)
                self.page.set('Text5', mask)
                self.page.click('Command3')
                self.assertIn('mask has', self.page.alert(3))
                self.assertEqual(self.page.caret(), ['Text5', at, at])
                self.assertEqual(self.field_attr('Text5', 'aria-invalid'), 'true')
                self.assertIsNone(self.field_attr('Text4', 'aria-invalid'))

    def field_attr(self, name, attribute):
        return self.page.field(name).get_attribute(attribute)

    def test_copy_puts_the_result_on_the_clipboard(self):
        self.driver.execute_cdp_cmd('Browser.grantPermissions', {
            'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})
        self.page.set('Text2', 'a[] = {0xab,0xcd};\nb[] = {0x12,0x34};')
        self.page.click('Command2')
        self.page.click('Copy')
        WebDriverWait(self.driver, 5).until(lambda d: self.page.field('CopyStatus').text)
        clipboard = self.driver.execute_async_script(
            'navigator.clipboard.readText().then(arguments[0], e => arguments[0]("" + e))')
        self.assertEqual(clipboard, '0xab,0x12,0xcd,0x34,')
        self.assertIn('Copied', self.page.field('CopyStatus').text)

    def test_copy_without_a_result_leaves_the_clipboard_alone(self):
        self.driver.execute_cdp_cmd('Browser.grantPermissions', {
            'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})

        def clipboard():
            return self.driver.execute_async_script(
                'navigator.clipboard.readText().then(arguments[0], e => arguments[0]("" + e))')

        def statuses():
            return [self.page.field('ResultStatus').text, self.page.field('CopyStatus').text]

        self.driver.execute_async_script(
            'navigator.clipboard.writeText("kept").then(arguments[0], arguments[0])')
        self.page.set('Text1', '{0xab,0xcd,0x12};')
        self.page.click('Command1')
        self.page.click('Copy')
        WebDriverWait(self.driver, 5).until(lambda d: self.page.field('CopyStatus').text)
        self.assertEqual(clipboard(), 'kept')
        self.assertEqual(statuses(), [
            '', 'There is no result to copy: the clipboard is left as it was.'])

        # A status is about the result it was said of, and goes with it.
        self.page.set('Text1', '{0xab,0xcd};')
        self.page.click('Command1')
        self.assertEqual(statuses(), ['Result: 1 value', ''])
        self.page.click('Copy')
        WebDriverWait(self.driver, 5).until(lambda d: self.page.field('CopyStatus').text)
        self.assertEqual(clipboard(), '{0xabcd};')
        self.page.field('Text7').send_keys(Keys.END, ' // edited')
        self.assertEqual(statuses(), ['', ''])
        self.page.click('Copy')
        WebDriverWait(self.driver, 5).until(lambda d: self.page.field('CopyStatus').text)
        self.page.set('Text1', '{0xab};')
        self.page.click('Command1')
        self.assertEqual(statuses(), ['', ''])
        self.assertEqual(clipboard(), '{0xabcd}; // edited')

    def test_fields_take_the_width_of_a_phone_and_grow_on_a_wide_screen(self):
        fields = ['Text1', 'Text2', 'Text4', 'Text5', 'Text7']
        try:
            for width in (320, 375, 768, 1280):
                with self.subTest(width=width):
                    self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                        'width': width, 'height': 800, 'deviceScaleFactor': 1,
                        'mobile': width < 600})
                    self.page.open(self.url)
                    widths = self.driver.execute_script(
                        'return arguments[0].map(id => '
                        'document.getElementById(id).getBoundingClientRect().width)', fields)
                    page_width = self.driver.execute_script(
                        'return document.documentElement.scrollWidth')
                    self.assertLessEqual(page_width, width)  # nothing sideways
                    for field, field_width in zip(fields, widths):
                        if width < 600:
                            self.assertGreaterEqual(field_width, 0.85 * width, field)
                        else:
                            self.assertGreater(field_width, 420, field)
        finally:
            self.driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})

    def test_screen_readers_hear_the_windows_names(self):
        names = {
            'Command1': 'Row 1: join byte pairs',
            'Command2': 'Row 2: interleave two planes',
            'Command3': 'Row 3: interleave planes and mask',
            'Text1': 'Row 1: data to join',
            'Text2': 'Row 2: sprite, layer 1 then layer 2',
            'Text4': 'Row 3: sprite',
            'Text5': 'Row 3: mask',
            'Text7': 'Result',
            'Bits': 'Bits per value',
        }
        for element, expected in names.items():
            with self.subTest(element):
                name, description = self.page.accessibility(element)
                self.assertEqual(name, expected)
                self.assertNotIn('2 Plane:', description)
        self.assertNotIn('Layer1', self.page.accessibility('Text5')[1])
        self.assertEqual(self.page.accessibility('Bits')[1], 'empty: from the widest value')

        # A conversion is announced politely, with the values the library
        # counts: none in the comments, none in the name.
        self.page.set('Text1', 'icon_10x10[] = { /* 0x00 */ 0xab,0xcd, 0x12,0x34 }; // 0x99')
        self.page.click('Command1')
        status = self.page.field('ResultStatus')
        self.assertEqual(status.get_attribute('role'), 'status')
        self.assertEqual(status.text, 'Result: 2 values')
        self.page.set('Text1', '0xab')
        self.page.click('Command1')
        self.assertEqual(status.text, '')

    TILE = '0x3C,0x7E,0x42,0x42,0x42,0x42,0x42,0x42,0x7E,0x5E,0x7E,0x0A,0x7C,0x56,0x38,0x7C'
    TILE_COLOURS = [
        [0, 2, 3, 3, 3, 3, 2, 0],
        [0, 3, 0, 0, 0, 0, 3, 0],
        [0, 3, 0, 0, 0, 0, 3, 0],
        [0, 3, 0, 0, 0, 0, 3, 0],
        [0, 3, 1, 3, 3, 3, 3, 0],
        [0, 1, 1, 1, 3, 1, 3, 0],
        [0, 3, 1, 3, 1, 3, 2, 0],
        [0, 2, 3, 3, 3, 2, 0, 0],
    ]

    def test_preview_draws_the_tile(self):
        self.page.set('Text7', self.TILE)
        self.page.set_layout('0,1')
        width, height, colours = self.page.canvas_colours(8, 8)
        self.assertEqual((width, height), (128, 128))  # zoom 16
        self.assertEqual(colours, self.TILE_COLOURS)

        self.page.choose('LowPlane', 'second')
        self.assertEqual(self.page.canvas_colours(8, 8)[2][0], [0, 1, 3, 3, 3, 3, 1, 0])


    def test_preview_follows_the_row_and_says_what_it_cannot_draw(self):
        self.page.set('Text2', 'a[] = {0x3C,0x42};\nb[] = {0x7E,0x42};')
        self.page.click('Command2')
        self.assertEqual(self.page.value('PreviewLayout'), 'interleaved2')
        # The preview draws once the result is on screen.
        WebDriverWait(self.driver, 5).until(
            lambda d: self.page.field('PreviewCanvas').get_attribute('width') == '128')
        self.assertEqual(self.page.canvas_colours(8, 2)[2][0], [0, 2, 3, 3, 3, 3, 2, 0])

        self.page.set('Text4', '{0xab,0xcd};{0x12,0x34};')
        self.page.set('Text5', '{0xf0,0x0f};')
        self.page.click('Command3')
        self.assertEqual(self.page.value('PreviewLayout'), 'interleaved2m')

        self.page.choose('PreviewSource', 'Text1')
        self.assertEqual(self.page.value('PreviewLayout'), '0')
        self.page.set('Text1', '0xab,0xefgh')
        WebDriverWait(self.driver, 5).until(
            lambda d: 'not a hexadecimal number' in self.page.field('PreviewMessage').text)
        self.assertIn('0xefgh', self.page.field('PreviewMessage').text)
        self.assertEqual(self.page.field('PreviewCanvas').get_attribute('width'), '0')


    def test_transparency_shows_at_every_zoom_in_both_schemes(self):
        # Two rows of 4 transparent pixels and 4 of each grey.
        self.page.set('Text7', '0x00,0x00,0xf0, 0xff,0x00,0xf0, 0x00,0xff,0xf0, 0xff,0xff,0xf0')
        self.page.set_layout('0,1,m')
        greys = ['#ffffff', '#aaaaaa', '#555555', '#000000']
        try:
            for scheme in ('light', 'dark'):
                self.page.set_scheme(scheme)
                checker = self.page.call_api(f'return api.checker(1, "{scheme}");')
                tints = {checker['even'], checker['odd']}
                for tint in tints:
                    channels = [int(tint[i:i + 2], 16) for i in (1, 3, 5)]
                    self.assertGreaterEqual(max(channels) - min(channels), 64, tint)
                for zoom in ('1', '8', '16'):
                    with self.subTest(scheme=scheme, zoom=zoom):
                        self.page.choose('Zoom', zoom)
                        self.assertEqual(self.page.field('PreviewCanvas').get_attribute('width'),
                                         str(8 * int(zoom)))
                        squares = self.page.canvas_squares(8, 4)
                        for y, row in enumerate(squares):
                            for x, colours in enumerate(row):
                                if x < 4:
                                    # From zoom 2 on, both tints inside the pixel.
                                    self.assertTrue(colours <= tints, (x, y, colours))
                                    self.assertEqual(len(colours), 1 if zoom == '1' else 2)
                                else:
                                    self.assertEqual(colours, {greys[y]}, (x, y))
                if scheme == 'light':
                    light_tints = tints
            self.assertFalse(tints & light_tints)
        finally:
            self.page.set_scheme('light')

    def test_number_options_refuse_what_they_cannot_hold(self):
        bits = ('Bits per value must be a whole number from 1 to 64; '
                'leave it empty to take the width of the widest value.')
        groups = ('Groups per row must be a whole number from 1 to 65536; '
                  'leave it empty for the default.')
        cases = [
            # Numbers that a 32-bit int would wrap.
            ('Width', '4294967297', groups),
            ('Width', '99999999999', groups),
            ('Width', '1431655766', groups),
            ('Width', '65537', groups),
            ('Width', '0', groups),
            ('Width', '1.5', groups),
            ('Bits', '9999999999999999999999', bits),
            ('Bits', '65', bits),
            ('Bits', '0', bits),
            ('Bits', '-8', bits),
            # Text a number input can't read: not taken for an empty one.
            ('Bits', '1e', bits),
        ]
        self.page.set('Text7', '0x1,0x2,0x3,0x4')
        self.page.set_layout('0')
        self.assertEqual(self.page.field('Width').get_attribute('max'), '65536')
        self.assertEqual(self.page.field('Bits').get_attribute('max'), '64')
        for field, typed, sentence in cases:
            with self.subTest(field=field, typed=typed):
                self.page.type_number(field, typed)
                self.assertEqual(self.page.message(), sentence)
                self.assertEqual(self.page.field('PreviewCanvas').get_attribute('width'), '0')
                self.page.type_number(field, '')
                self.assertIn('4 × 4 pixels', self.page.message())

    def test_preview_library_refuses_a_layout_that_wraps_in_32_bits(self):
        # In WebAssembly, 3 x 1431655766 values a row is 2: 4 values passed
        # for two full rows, and drawing them ran outside the buffers.
        outcome = self.page.call_api(
            'return api.draw("0x1,0x2,0x3,0x4", {layout: "0,1,m", bits: 63, width: 1431655766});')
        self.assertEqual(outcome, {'sentence': 'Groups per row must be from 1 to 65536, or 0 for '
                                               'the default, not 1431655766.'})
        # A number a C int can't hold never reaches the module, cut to 32 bits.
        outcome = self.page.call_api('return api.draw("0x1", {width: 4294967297});')
        self.assertTrue(outcome['thrown'].startswith('RangeError'), outcome)

    def test_preview_too_big_to_show_says_so(self):
        self.page.set('Text7', ','.join(['0xab'] * 20000))
        self.page.set_layout('0')
        self.page.type_number('Width', '20000')
        self.assertEqual(self.page.message(),
                         'The image is 160000 × 1 pixels, too big to show: the preview shows at '
                         'most 16384 pixels a side; fewer groups per row make it narrower.')
        self.assertEqual(self.page.field('PreviewCanvas').get_attribute('width'), '0')
        self.assertEqual(self.page.field('PreviewCanvas').get_attribute('aria-label'), 'No image')

        self.page.type_number('Width', '1')
        self.assertIn('too big to show', self.page.message())
        self.assertIn('8 × 20000 pixels', self.page.message())
        self.assertIn('more groups per row', self.page.message())

        # 16384 pixels wide: shown at zoom 1, every pixel of it.
        self.page.set('Text7', ','.join(['0x80'] * 2047 + ['0x01']))
        self.page.type_number('Width', '2048')
        self.assertEqual(self.page.message(), '16384 × 1 pixels, 8 bits per value, zoom 1×.')
        width, height, colours = self.page.canvas_colours(16384, 1)
        self.assertEqual((width, height), (16384, 1))
        self.assertEqual(colours[0][:8], [3, 0, 0, 0, 0, 0, 0, 0])
        self.assertEqual(colours[0][-8:], [0, 0, 0, 0, 0, 0, 0, 3])

    def test_keyboard_alone(self):
        text1 = self.page.field('Text1')
        text1.click()
        text1.send_keys('0xab,0xcd')
        text1.send_keys(Keys.TAB)
        self.assertEqual(self.driver.switch_to.active_element.get_attribute('id'), 'Command1')
        self.driver.switch_to.active_element.send_keys(Keys.SPACE)
        self.assertEqual(self.page.value('Text7'), '0xabcd')

        # Ctrl+Enter in a field presses its row's button.
        text4 = self.page.field('Text4')
        text4.send_keys('{0xab};{0x12};')
        self.page.field('Text5').send_keys('{0xf0};', Keys.CONTROL, Keys.ENTER)
        self.assertEqual(self.page.value('Text7'), '0xab,0x12,0xf0,')

    def test_every_control_has_a_name(self):
        # Every control a person can reach: Load PNG's file picker is opened
        # by its button.
        controls = self.driver.find_elements(
            By.CSS_SELECTOR, 'textarea, button, select, input:not([hidden])')
        self.assertGreater(len(controls), 10)
        for control in controls:
            with self.subTest(control.get_attribute('id')):
                self.assertTrue(control.accessible_name.strip())
        for name in ('Text1', 'Text2', 'Text4', 'Text5', 'Text7',
                     'Command1', 'Command2', 'Command3'):
            self.page.field(name)  # each id is there

    def set_layouts(self, source, from_layout, to_layout):
        self.page.choose('LayoutSource', source)
        for box, layout in (('LayoutFrom', from_layout), ('LayoutTo', to_layout)):
            self.page.field(box).clear()
            self.page.field(box).send_keys(layout)

    def test_layout_section_converts_a_field_and_back(self):
        nes = TILES_TEMPLATE.format(*NES_VALUES)
        gb = TILES_TEMPLATE.format(*GB_VALUES)
        # The library, byte for byte, CR LF and all.
        self.assertEqual(self.page.call_api(
            'return api.convertLayout(args[0], "nes", "gb");', nes), {'result': gb, 'values': 32})
        self.assertEqual(self.page.call_api(
            'return api.convertLayout(args[0], "gb", "0;1/8");', gb), {'result': nes, 'values': 32})

        # The page: a text area holds CR LF as LF, and nothing else changes.
        self.page.set('Text1', nes)
        self.set_layouts('Text1', 'nes', 'gb')
        self.page.click('ConvertLayout')
        self.assertEqual(self.page.value('Text7'), gb.replace('\r\n', '\n'))
        self.assertEqual(self.page.field('ResultStatus').text, 'Result: 32 values')
        # Back from the result itself, Enter in To pressing go.
        self.set_layouts('Text7', 'gb', 'nes')
        self.page.field('LayoutTo').send_keys(Keys.ENTER)
        self.assertEqual(self.page.value('Text7'), nes.replace('\r\n', '\n'))
        self.assertEqual(self.page.alert(4), '')

        # The names offered are the library's own.
        presets = self.page.call_api('return api.presets;')
        offered = self.driver.execute_script(
            'return [...document.querySelectorAll("#LayoutNames option")]'
            '.map(o => [o.value, o.label])')
        self.assertEqual(offered[:3], [['0', '1 plane'], ['0,1', '2 planes'],
                                       ['0,1,m', '2 planes + mask']])
        self.assertEqual(offered[3:],
                         [[p['name'], f"{p['pattern']}: {p['systems']}"] for p in presets])
        self.assertIn(['nes', '0;1/8: NES and Famicom CHR tiles'], offered)

    def test_layout_section_splits_values(self):
        self.page.set('Text2', 'big[] = {0xabcd, 0x1234}; /* 0xffff */')
        self.set_layouts('Text2', 'nes', 'gb')
        self.page.click('SplitValues')
        self.assertEqual(self.page.value('Text7'), 'big[] = {0xab, 0xcd, 0x12, 0x34}; /* 0xffff */')
        self.assertEqual(self.page.field('ResultStatus').text, 'Result: 4 values')

        self.page.set('Text2', '{0xab, 0xabc};')
        self.page.click('SplitValues')
        self.assertIn('value 2', self.page.alert(2).lower())
        self.assertEqual(self.page.selection(), ['Text2', '0xabc'])
        self.assertEqual(self.page.value('Text7'), '')

    def test_layout_section_refusals(self):
        eighteen = 't[] = {' + ','.join(f'0x{i:02x}' for i in range(18)) + '};'
        self.page.set('Text4', eighteen)
        self.set_layouts('Text4', 'nes', 'gb')
        self.page.click('ConvertLayout')
        # Said under the field's own row, not under the section.
        self.assertEqual(self.page.alert(3), "18 values don't fill whole tiles of 16 (nes): "
                                             'values 17 to 18 are left over.')
        self.assertEqual(self.page.alert(4), '')
        self.assertEqual(self.page.selection(), ['Text4', '0x10'])
        self.assertEqual(self.field_attr('Text4', 'aria-invalid'), 'true')
        self.assertEqual(self.page.value('Text7'), '')
        # Converting the result itself: it keeps its text, the value selected.
        self.page.set('Text7', eighteen)
        self.page.choose('LayoutSource', 'Text7')
        self.page.click('ConvertLayout')
        self.assertEqual(self.page.value('Text7'), eighteen)
        self.assertEqual(self.page.selection(), ['Text7', '0x10'])
        self.assertIn('values 17 to 18 are left over', self.page.alert(7))

        # A layout that can't be used: said under the section, the focus on
        # the box that holds it.
        cases = [
            ('0,,1', 'gb', 'LayoutFrom', '"0,,1" is no layout'),
            ('nes', 'gbc', 'LayoutTo', 'no layout has that name'),
            ('', 'gb', 'LayoutFrom', 'No layout is given'),
            ('nes', 'snes4', 'LayoutTo', 'both layouts need the same planes'),
        ]
        for from_layout, to_layout, box, words in cases:
            with self.subTest(from_layout=from_layout, to_layout=to_layout):
                self.set_layouts('Text4', from_layout, to_layout)
                self.page.click('ConvertLayout')
                self.assertIn(words, self.page.alert(4))
                self.assertEqual(self.driver.switch_to.active_element.get_attribute('id'), box)
                self.assertEqual(self.field_attr(box, 'aria-invalid'), 'true')
                self.assertIsNone(self.field_attr('Text4', 'aria-invalid'))

    def array_labels(self, select):
        return self.driver.execute_script(
            'return [...document.getElementById(arguments[0]).options].map(o => o.textContent)',
            select)

    def test_layout_section_converts_the_array_chosen(self):
        palette = 'const unsigned char pal[] = {0x0f,0x30,0x10};\n'
        nes = TILES_TEMPLATE.format(*NES_VALUES).replace('\r\n', '\n')
        gb = TILES_TEMPLATE.format(*GB_VALUES).replace('\r\n', '\n')
        char_and_short = ('const unsigned char a[] = {0x01,0x02};\n'
                          'const unsigned short b[] = {0x0304,0x0506};')
        # The library's list and choice.
        self.assertEqual(self.page.call_api('return api.listArrays(args[0]);', palette + nes), [
            {'name': 'pal', 'line': 1, 'type': 'const unsigned char', 'values': 3,
             'refused': False},
            {'name': 'coin_chr', 'line': 3, 'type': 'const unsigned char', 'values': 32,
             'refused': False}])
        self.assertEqual(self.page.call_api('return api.listArrays("a[] = {1}; /* open");'), [])
        self.assertEqual(self.page.call_api(
            'return api.convertLayout(args[0], "nes", "gb", 1);', palette + nes),
            {'result': palette + gb, 'values': 35})
        self.assertEqual(self.page.call_api(
            'return api.split("a[] = {0x1234};\\nb[] = {0x5678};", 0).result;'),
            'a[] = {0x12,0x34};\nb[] = {0x5678};')

        # The page: the Array list follows the field.
        self.page.set('Text1', palette + nes)
        self.set_layouts('Text1', 'nes', 'gb')
        WebDriverWait(self.driver, 5).until(lambda d: len(self.array_labels('LayoutArray')) == 3)
        self.assertEqual(self.array_labels('LayoutArray'), [
            'All arrays, as one sprite', 'pal: line 1, const unsigned char, 3 values',
            'coin_chr: line 3, const unsigned char, 32 values'])
        # All of them are one sprite: 35 values fill no whole tiles.
        self.page.click('ConvertLayout')
        self.assertIn("35 values don't fill whole tiles of 16 (nes)", self.page.alert(1))
        self.page.choose('LayoutArray', 'coin_chr')
        self.page.click('ConvertLayout')
        self.assertEqual(self.page.value('Text7'), palette + gb)
        self.assertEqual(self.page.alert(1), '')
        # The choice stays while the text has the array.
        self.page.set('Text1', '{0x1};\n' + palette + nes)
        WebDriverWait(self.driver, 5).until(lambda d: len(self.array_labels('LayoutArray')) == 4)
        self.assertEqual(self.page.value('LayoutArray'), 'coin_chr')
        self.assertEqual(self.array_labels('LayoutArray')[1], 'array 1: line 1, 1 value')

        # A short value would land in a char array: refused, pointing to the
        # list; the short array alone converts.
        self.page.set('Text2', char_and_short)
        self.set_layouts('Text2', 'interleaved2', 'planar2')
        self.page.click('ConvertLayout')
        self.assertEqual(self.page.alert(2),
                         'Value 3 (0x0304) of array "b" (line 2, const unsigned short) would move '
                         'into array "a" (line 1, const unsigned char), whose element type '
                         'differs; convert each array on its own, or only arrays of one element '
                         'type (choose one in the Array list).')
        self.assertEqual(self.page.selection(), ['Text2', '0x0304'])
        WebDriverWait(self.driver, 5).until(lambda d: len(self.array_labels('LayoutArray')) == 3)
        self.page.choose('LayoutArray', 'b')
        self.page.click('ConvertLayout')
        self.assertEqual(self.page.value('Text7'), char_and_short)

    def test_preview_draws_the_array_chosen(self):
        palette = 'const unsigned short pal[] = {0x7fff,0x0000,0x4a52};\n'
        text = palette + TILES_TEMPLATE.format(*NES_VALUES).replace('\r\n', '\n')
        self.page.set('Text1', text)
        self.page.choose('PreviewSource', 'Text1')
        self.page.set_layout('nes')
        self.assertIn("35 values don't fill whole tiles of 16 (nes)", self.page.message())
        self.assertEqual(self.array_labels('PreviewArray'), [
            'All arrays, as one sprite', 'pal: line 1, const unsigned short, 3 values',
            'coin_chr: line 3, const unsigned char, 32 values'])
        self.page.choose('PreviewArray', 'coin_chr')
        colours = nes_colours(NES_VALUES)
        self.assertEqual(self.page.canvas_colours(16, 8)[2], colours)

        # A picture goes back into the array drawn alone.
        colours[1][0] = 3
        self.load_png('coin.png', png_bytes([[GREYS[c] for c in row] for row in colours]))
        changed = list(NES_VALUES)
        changed[1], changed[9] = '0xFE', '0xBC'
        self.assertEqual(self.page.alert(5), '')
        self.assertEqual(self.page.value('Text7'),
                         palette + TILES_TEMPLATE.format(*changed).replace('\r\n', '\n'))

    def test_a_refusal_at_a_value_is_said_beside_it_in_view(self):
        # The layout section and Load PNG convert a field far from them: the
        # sentence stands under the field's row, both in view, and the
        # field's description holds it.
        eighteen = 't[] = {' + ','.join(f'0x{i:02x}' for i in range(18)) + '};'
        one_plane = [[GREYS[0]] * 8, [GREYS[3]] * 8]

        def layout_refusal():
            self.page.set('Text4', eighteen)
            self.set_layouts('Text4', 'nes', 'gb')
            self.page.click('ConvertLayout')
            return 'Text4', 3

        def load_png_refusal():
            self.page.set('Text1', '{0xff,0x};')
            self.page.choose('PreviewSource', 'Text1')
            self.load_png('tile.png', png_bytes(one_plane))
            return 'Text1', 1

        inside = '''
            const box = document.getElementById(arguments[0]).getBoundingClientRect();
            return box.top >= 0 && box.bottom <= innerHeight && box.height > 0;'''
        try:
            for width, height in ((375, 667), (1100, 700)):
                for refuse in (layout_refusal, load_png_refusal):
                    with self.subTest(width=width, refusal=refuse.__name__):
                        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                            'width': width, 'height': height, 'deviceScaleFactor': 1,
                            'mobile': width < 600})
                        self.page.open(self.url)
                        field, row = refuse()
                        sentence = self.page.alert(row)
                        self.assertIn('value', sentence.lower())
                        self.assertEqual(self.page.refusals(), [sentence])
                        self.assertEqual(
                            self.driver.switch_to.active_element.get_attribute('id'), field)
                        for element in (field, f'Error{row}'):
                            self.assertTrue(self.driver.execute_script(inside, element), element)
                        self.assertIn(sentence, self.page.accessibility(field)[1])
                        # The next conversion takes it away.
                        self.page.set(field, '{0xab,0xcd};')
                        self.page.click('Command1')
                        self.assertEqual(self.page.refusals(), [])
        finally:
            self.driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})

    def test_preview_draws_tiles_alike_in_every_layout_that_holds_them(self):
        def drawn(width, height):
            WebDriverWait(self.driver, 5).until(
                lambda d: f'{width} × {height} pixels' in self.page.message())
            return self.page.canvas_colours(width, height)[2]

        self.page.set('Text1', TILES_TEMPLATE.format(*NES_VALUES))
        self.page.choose('PreviewSource', 'Text1')
        self.assertEqual(self.page.value('PreviewLayout'), '0')
        self.page.set_layout('nes')
        nes = drawn(16, 8)  # two tiles side by side
        self.assertEqual(nes, nes_colours(NES_VALUES))

        # Converted to the Game Boy's layout, the result is drawn in it.
        self.page.choose('PreviewSource', 'Text7')
        self.set_layouts('Text1', 'nes', 'gb')
        self.page.click('ConvertLayout')
        self.assertEqual(self.page.value('PreviewLayout'), 'gb')
        self.assertEqual(drawn(16, 8), nes)

        # A layout the library can't use is said in place of the picture.
        self.page.set_layout('gbc')
        WebDriverWait(self.driver, 5).until(
            lambda d: 'no layout has that name' in self.page.message())
        self.assertEqual(self.field_attr('PreviewLayout', 'aria-invalid'), 'true')
        self.assertEqual(self.page.field('PreviewCanvas').get_attribute('width'), '0')
        self.page.set_layout('0,1/8')
        self.assertEqual(drawn(16, 8), nes)
        self.assertIsNone(self.field_attr('PreviewLayout', 'aria-invalid'))

        # Split, the result is drawn in the split layout: the same picture
        # from values of half the bits.
        self.page.choose('LayoutSource', 'Text7')
        self.page.click('SplitValues')
        self.assertEqual(self.page.value('PreviewLayout'), '0,1/8/2')
        WebDriverWait(self.driver, 5).until(
            lambda d: '4 bits per value' in self.page.message())
        self.assertEqual(drawn(16, 8), nes)

    def save_png(self):
        """Presses Save PNG once the preview has drawn, and gives the bytes
        of the file the browser downloads."""
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.driver.execute_cdp_cmd('Browser.setDownloadBehavior', {
            'behavior': 'allow', 'downloadPath': folder.name})
        WebDriverWait(self.driver, 5).until(lambda d: self.page.field('SavePng').is_enabled())
        self.page.click('SavePng')
        path = os.path.join(folder.name, 'sprite.png')
        WebDriverWait(self.driver, 10).until(lambda d: os.path.exists(path))
        with open(path, 'rb') as png:
            return png.read()

    def test_save_png_downloads_the_picture_one_pixel_a_pixel(self):
        self.assertFalse(self.page.field('SavePng').is_enabled())  # nothing drawn
        # Planes 0 and 1 and the mask, a row of pixels each.
        self.page.set('Text7', '0x0f,0x00,0xf0, 0xf0,0xff,0x0f, 0x0f,0xff,0x00')
        self.page.set_layout('0,1,m')
        clear, light, dark, black = (0, 0, 0, 0), (170, 170, 170, 255), (85, 85, 85, 255), (0, 0, 0, 255)
        self.assertEqual(png_pixels(self.save_png()), [
            [clear] * 4 + [light] * 4,
            [black] * 4 + [clear] * 4,
            [dark] * 4 + [black] * 4,
        ])

    def load_png(self, name, data, drop=False):
        """Gives the page a PNG file, through Load PNG's file picker or dropped
        on the preview, and waits for its result or its refusal."""
        self.page.set('Text7', '')
        if drop:
            self.driver.execute_script('''
                const [name, base64] = arguments;
                const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
                const transfer = new DataTransfer();
                transfer.items.add(new File([bytes], name, {type: 'image/png'}));
                const preview = document.getElementById('Preview');
                for (const type of ['dragover', 'drop']) {
                  preview.dispatchEvent(new DragEvent(type, {
                    dataTransfer: transfer, bubbles: true, cancelable: true}));
                }''', name, base64.b64encode(data).decode())
        else:
            folder = tempfile.TemporaryDirectory()
            self.addCleanup(folder.cleanup)
            path = os.path.join(folder.name, name)
            with open(path, 'wb') as png:
                png.write(data)
            self.page.field('PngFile').send_keys(path)
        WebDriverWait(self.driver, 10).until(
            lambda d: self.page.value('Text7') or self.page.refusals())

    def test_load_png_writes_the_pixels_back_into_the_values(self):
        text = TILES_TEMPLATE.format(*NES_VALUES).replace('\r\n', '\n')
        self.page.set('Text1', text)
        self.page.choose('PreviewSource', 'Text1')
        self.page.set_layout('nes')
        colours = nes_colours(NES_VALUES)

        def picture(colours):
            return [[GREYS[c] for c in row] for row in colours]

        # Unchanged, with a gamma that would turn every grey if it were
        # applied: the text comes back, byte for byte.
        self.load_png('coin.png', png_bytes(picture(colours),
                                            [(b'gAMA', struct.pack('>I', 25000))]))
        self.assertEqual(self.page.alert(5), '')
        self.assertEqual(self.page.value('Text7'), text)
        self.assertEqual(self.page.field('ResultStatus').text, 'Result: 32 values')

        # One pixel changed, the file dropped on the preview: row 1 of tile 0,
        # its leftmost pixel from white to black, sets the top bit of that
        # row in both planes, and nothing else changes.
        colours[1][0] = 3
        self.load_png('coin.png', png_bytes(picture(colours)), drop=True)
        changed = list(NES_VALUES)
        changed[1], changed[9] = '0xFE', '0xBC'  # were 0x7E and 0x3C
        self.assertEqual(self.page.value('Text7'),
                         TILES_TEMPLATE.format(*changed).replace('\r\n', '\n'))

        # A colour the preview doesn't draw, a picture of another size, and
        # one of 16 bits a channel, which the browser reads rounded to 8: a
        # dark grey a little off the preview's #555555 would pass for it.
        wrong = picture(colours)
        wrong[2][5] = (250, 0, 0, 255)
        deep = [[tuple(257 * c for c in pixel) for pixel in row] for row in picture(colours)]
        deep[0][0] = (0x5580, 0x5580, 0x5580, 0xffff)
        cases = [
            (png_bytes(wrong), ['coin.png, pixel 5, 2: ', '#fa0000', '#aaaaaa']),
            (png_bytes([row[:8] for row in picture(colours)]),
             ['coin.png: The picture is 8 × 8 pixels, but the preview of the text is '
              '16 × 8 pixels.']),
            (png_bytes(deep, depth=16),
             ["coin.png: The picture has 16 bits a colour channel, and the preview's colours "
              'have 8: save it with 8 bits a channel (or as an indexed PNG) to write it back '
              'into values.']),
        ]
        for data, words in cases:
            with self.subTest(words[0]):
                self.load_png('coin.png', data)
                for word in words:
                    self.assertIn(word, self.page.alert(5))
                self.assertEqual(self.page.value('Text7'), '')
                self.assertEqual(self.page.field('ResultStatus').text, '')

    def test_load_png_refuses_by_the_header_before_decoding(self):
        text = TILES_TEMPLATE.format(*NES_VALUES).replace('\r\n', '\n')
        self.page.set('Text1', text)
        self.page.choose('PreviewSource', 'Text1')
        self.page.set_layout('nes')
        colours = nes_colours(NES_VALUES)
        picture = [[GREYS[c] for c in row] for row in colours]
        # Whole but for its IEND chunk: read, as viewers read it.
        self.load_png('coin.png', png_bytes(picture, end=False))
        self.assertEqual(self.page.alert(5), '')
        self.assertEqual(self.page.value('Text7'), text)
        # 1 GiB of pixels claimed in 80 bytes; and a size of 1-bit pixels
        # that the file's bytes could hold, but another than the preview's:
        # both refused before the browser makes room for the pixels.
        claims = png_file(16384, 16384, 8, 6, bytes(100))
        few_rows = png_file(16384, 16384, 1, 0, bytes(2049 * 10),
                            [(b'tEXt', b'Comment\0' + b'.' * 40000)])
        cases = [
            (claims, "coin.png: The PNG's header gives it 16384 × 16384 pixels, more than its "
                     f'{len(claims)} bytes can hold: the file is broken or cut short.'),
            (few_rows, 'coin.png: The picture is 16384 × 16384 pixels, but the preview of the '
                       'text is 16 × 8 pixels.'),
        ]
        for data, sentence in cases:
            with self.subTest(sentence):
                self.load_png('coin.png', data)
                self.assertEqual(self.page.alert(5), sentence)
                self.assertEqual(self.page.value('Text7'), '')

    def test_saved_png_loads_back_into_the_same_text(self):
        # Two planes and a mask, upper and lower case, in a layout of tiles
        # given as a pattern.
        text = 'hero[] = {\n  0x0F,0x00,0xf0, /* row 0 */\n  0xF0,0xff,0x0f,\n};\n'
        self.page.set('Text2', text)
        self.page.choose('PreviewSource', 'Text2')
        self.page.set_layout('0,1,m/2')
        self.load_png('sprite.png', self.save_png())
        self.assertEqual(self.page.alert(5), '')
        self.assertEqual(self.page.value('Text7'), text)

    def test_loads_without_a_word_in_the_console(self):
        console_problems(self.driver)
        self.page.open(self.url)
        self.assertEqual(console_problems(self.driver), [])
        # The program's icon is the page's.
        loaded = self.driver.execute_async_script('''
            const done = arguments[0];
            const icon = new Image();
            icon.onload = () => done(icon.naturalWidth > 0);
            icon.onerror = () => done(false);
            icon.src = document.querySelector('link[rel="icon"]').href;''')
        self.assertTrue(loaded)

    def test_without_webassembly_what_cannot_work_is_turned_off(self):
        cases = [
            ('no WebAssembly', 'delete globalThis.WebAssembly;',
             'This browser has no WebAssembly, or it is turned off, so nothing can be '
             'converted or drawn here.'),
            # As a Content Security Policy without 'wasm-unsafe-eval' does,
            # or a phone without the memory.
            ('WebAssembly refused', 'WebAssembly.instantiate = () => '
             'Promise.reject(new WebAssembly.CompileError("blocked"));',
             "This browser did not start the page's WebAssembly (blocked), so nothing can "
             'be converted or drawn here.'),
        ]
        for name, source, sentence in cases:
            with self.subTest(name):
                script = self.driver.execute_cdp_cmd(
                    'Page.addScriptToEvaluateOnNewDocument', {'source': source})
                try:
                    console_problems(self.driver)
                    self.page.open(self.url)
                    self.assertEqual(self.page.field('LoadError').text, sentence)
                    for control in ('Command1', 'Command2', 'Command3', 'ConvertLayout',
                                    'SplitValues', 'LayoutFrom', 'PreviewSource', 'Bits',
                                    'Zoom', 'LoadPng'):
                        self.assertFalse(self.page.field(control).is_enabled(), control)
                    self.assertTrue(self.page.field('Text1').is_enabled())
                    self.page.field('Text1').send_keys('0xab,0xcd', Keys.CONTROL, Keys.ENTER)
                    self.assertEqual(self.page.value('Text7'), '')
                    self.assertEqual(console_problems(self.driver), [])
                finally:
                    self.driver.execute_cdp_cmd(
                        'Page.removeScriptToEvaluateOnNewDocument', script)

    def test_dark_colour_scheme(self):
        def background():
            return self.driver.execute_script(
                'return getComputedStyle(document.body).backgroundColor')

        light = background()
        self.driver.execute_cdp_cmd('Emulation.setEmulatedMedia', {
            'features': [{'name': 'prefers-color-scheme', 'value': 'dark'}]})
        try:
            dark = background()
        finally:
            self.driver.execute_cdp_cmd('Emulation.setEmulatedMedia', {'features': []})
        self.assertNotEqual(light, dark)
        self.assertLess(sum(map(int, dark[4:-1].split(','))),
                        sum(map(int, light[4:-1].split(','))))

    def test_one_mebibyte(self):
        pairs = 1024 * 1024 // 12
        text = 'big[] = {\n' + ''.join(
            f'0x{i % 256:02x}, 0x{(i * 7) % 256:02x}, ' + ('\n' if i % 8 == 7 else '')
            for i in range(pairs)) + '};\n'
        expected = 'big[] = {\n' + ''.join(
            f'0x{i % 256:02x}{(i * 7) % 256:02x}, ' + ('\n' if i % 8 == 7 else '')
            for i in range(pairs)) + '};\n'
        self.assertGreater(len(text), 1024 * 1024)
        self.page.set('Text1', text)
        self.page.click('Command1')
        self.assertEqual(self.page.value('Text7'), expected)
        self.assertEqual(self.page.alert(1), '')
        # The page still answers the keyboard.
        self.page.field('Text7').send_keys(Keys.CONTROL, Keys.END)
        self.page.field('Text7').send_keys('!')
        self.assertTrue(self.page.value('Text7').endswith('};\n!'))


class ServedPageTest(unittest.TestCase):
    """The same folder from a static server (python3 -m http.server)."""

    def test_converts_when_served(self):
        server = subprocess.Popen(
            [sys.executable, '-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
             '--directory', PAGE_DIR], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            text=True)
        profile = tempfile.TemporaryDirectory()
        driver = None
        try:
            line = server.stdout.readline()  # "Serving HTTP on 127.0.0.1 port N ..."
            port = int(line.split(' port ')[1].split()[0])
            driver = start_browser(profile.name)
            page = Page(driver)
            page.open(f'http://127.0.0.1:{port}/index.html')
            page.set('Text1', 'layer1[] = {0xab,0xcd,0x12,0x34};')
            page.click('Command1')
            self.assertEqual(page.value('Text7'), 'layer1[] = {0xabcd,0x1234};')
            # No request failed: the page names its icon.
            self.assertEqual(console_problems(driver), [])
        finally:
            if driver:
                driver.quit()
            server.terminate()
            server.wait()
            server.stdout.close()
            profile.cleanup()


if __name__ == '__main__':
    PAGE_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main()
