// Failure texts: what web views throw is never shown as it is; the reason is read out of it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { failures } from '../../shell/src/failures.js';

const named = (name, message) => Object.assign(new Error(message), { name });

test('a request that got no response names the reason in Chinese', () => {
  const cases = [
    [new TypeError('Failed to fetch'), 'a.test', '无法连接到 a.test（网络错误）'],
    [new TypeError('Load failed'), '', '无法连接到服务器（网络错误）'],
    [new TypeError('Could not connect to a.test: Connection refused'), 'a.test', '无法连接到 a.test（连接被拒绝）'],
    [new TypeError('Error resolving “a.test”: Name or service not known'), 'a.test', '无法连接到 a.test（无法解析主机名）'],
    [new TypeError('The request timed out.'), 'a.test', '无法连接到 a.test（连接超时）'],
    [new TypeError('Unacceptable TLS certificate'), 'a.test', '无法连接到 a.test（证书无效或安全连接失败）'],
    [named('TimeoutError', 'signal timed out'), 'a.test', '连接 a.test 超时'],
    [named('TimeoutError', 'signal timed out'), '', '连接服务器超时'],
    [named('AbortError', 'The user aborted a request.'), 'a.test', '已取消'],
    [new SyntaxError('Unexpected token < in JSON at position 0'), 'a.test', '服务器的回应无法识别'],
    [new Error('服务维护中'), 'a.test', '服务维护中'],
    [new Error('maintenance'), 'a.test', '请求失败'],
    ['boom', 'a.test', '请求失败']
  ];
  for (const [e, host, want] of cases) assert.equal(failures.describeRequest(e, host), want, String(e));
});

test('other failures keep a Chinese text and hide an English one', () => {
  assert.equal(failures.describe(new Error('渲染进程出错')), '渲染进程出错');
  assert.equal(failures.describe(new RangeError('Maximum call stack size exceeded')), '内部错误');
  assert.equal(failures.describe(undefined), '内部错误');
  assert.equal(failures.networkReason(new TypeError('NetworkError when attempting to fetch resource.')), '网络错误');
});
