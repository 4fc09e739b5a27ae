"""Saves a picture of the web page for the README: a 2-bit tile held as two
planes, interleaved by row 2 and drawn by the preview, in headless Chromium.

    /usr/bin/python3 web/tests/screenshot.py PAGE_DIR OUT.png [light|dark]
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from page_test import Page, start_browser  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

LAYERS = ('const unsigned char ghost_lo[] = {\n'
          '  0x3C, 0x42, 0x42, 0x42, 0x7E, 0x7E, 0x7C, 0x38\n};\n'
          'const unsigned char ghost_hi[] = {\n'
          '  0x7E, 0x42, 0x42, 0x42, 0x5E, 0x0A, 0x56, 0x7C\n};')


def main():
    page_dir, out = os.path.abspath(sys.argv[1]), sys.argv[2]
    scheme = sys.argv[3] if len(sys.argv) > 3 else 'light'
    with tempfile.TemporaryDirectory() as profile:
        driver = start_browser(profile)
        try:
            driver.execute_cdp_cmd('Emulation.setEmulatedMedia', {
                'features': [{'name': 'prefers-color-scheme', 'value': scheme}]})
            driver.set_window_size(1000, 1200)
            page = Page(driver)
            page.open('file://' + os.path.join(page_dir, 'index.html'))
            page.set('Text1', 'layer1[] = {0xab,0xcd,0x12,0x34};')
            page.set('Text2', LAYERS)
            page.set('Text4', '{0xab,0xcd};{0x12,0x34};')
            page.set('Text5', '{0xf0,0x0f};')
            page.click('Command2')
            page.choose('Zoom', '16')
            WebDriverWait(driver, 5).until(
                lambda d: page.field('PreviewCanvas').get_attribute('width') == '128')
            height = driver.execute_script(
                'return Math.ceil(document.querySelector("main").getBoundingClientRect().bottom)')
            driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                'width': 1000, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})
            driver.execute_script('document.activeElement.blur()')
            driver.save_screenshot(out)
        finally:
            driver.quit()


if __name__ == '__main__':
    main()
