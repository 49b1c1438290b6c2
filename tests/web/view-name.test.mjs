import { test } from 'node:test';
import assert from 'node:assert/strict';
import { viewNameFromPath } from '../../resources/app/src/view-name.js';

test('view names from the location', () => {
  const root = '/opt/sorvani/resources/app/';
  for (const [pathname, name] of [
    ['/opt/sorvani/resources/app/index.html', ''],
    ['/opt/sorvani/resources/app/', ''],
    ['/opt/sorvani/resources/app/view1', 'view1'],
    ['/opt/sorvani/resources/app/view2/extra', 'view2'],
    ['/opt/sorvani/resources/app/my%20view', 'my view'],
    ['/opt/sorvani/resources/app/%E0%A4%A', '%E0%A4%A'],
    ['/elsewhere/index.html', ''],
  ]) {
    assert.equal(viewNameFromPath(pathname, root), name, pathname);
  }
  assert.equal(viewNameFromPath(undefined, root), '');
});
