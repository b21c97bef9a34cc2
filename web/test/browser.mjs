// Headless Chromium from the system (never a downloaded browser), driven by
// puppeteer-core. The sandbox needs an ordinary user; as root it is off.
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

export function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH');
}

export function launchBrowser() {
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args });
}
