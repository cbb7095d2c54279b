"""Debian's headless Chromium driven by selenium, and a loopback server for the site: what
the browser test and the browser benchmark share."""
import functools
import http.server
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def browser(downloads=None):
    """A fresh headless Chromium: no network of its own, a new profile, downloads (if any) to
    `downloads`. Answers the driver and the profile's folder, for removing after quit()."""
    options = webdriver.ChromeOptions()
    if downloads:
        options.add_experimental_option('prefs', {'download.default_directory': downloads,
                                                  'download.prompt_for_download': False})
    options.binary_location = '/usr/bin/chromium'
    profile = tempfile.mkdtemp(prefix='tovweb-profile-')
    for a in ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic',
              '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', '--window-size=1280,900',
              f'--user-data-dir={profile}']:
        options.add_argument(a)
    driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    driver.set_script_timeout(30)
    return driver, profile


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(site):
    """Serves `site` on a free loopback port; the server and the site's address."""
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f'http://127.0.0.1:{server.server_address[1]}/'
