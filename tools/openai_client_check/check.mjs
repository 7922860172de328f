// velloria-gateway as an OpenAI-compatible client library sees it. Starts a small provider of its
// own on 127.0.0.1 (whole answers, and answers cut mid-stream on a connection without length or
// chunking), the gateway in front of it, and then asks through the library:
//   a streamed answer must arrive whole; a wrong key must raise AuthenticationError; a cut stream
//   must raise an error, never end as a success.
// Usage: npm install && node check.mjs [path/to/velloria-gateway]   (exit 0 when all hold)
import { spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import OpenAI from 'openai';

const gatewayPath = process.argv[2] ?? new URL('../../build/gateway/velloria-gateway', import.meta.url).pathname;
const serviceKey = 'check-service-key-0123456789abcdef';

function event(content, finish = null) {
    return `data: ${JSON.stringify({ id: 'c1', object: 'chat.completion.chunk', created: 0, model: 'm',
        choices: [{ index: 0, delta: content === null ? {} : { content }, finish_reason: finish }] })}\n\n`;
}

// A provider that answers with Connection: close and no length, as some servers do: a cut is then
// a clean close, and only the missing end of the stream tells it from a whole answer.
function startProvider() {
    const server = net.createServer((socket) => {
        let request = '';
        socket.on('data', (bytes) => {
            request += bytes.toString('utf8');
            const headEnd = request.indexOf('\r\n\r\n');
            if (headEnd < 0)
                return;
            const length = Number(/content-length: *(\d+)/i.exec(request)?.[1] ?? 0);
            if (request.length < headEnd + 4 + length)
                return;
            socket.write('HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n');
            socket.write(event('Dear Ana, '));
            socket.write(event('caf'));
            if (request.includes('cut mid-event')) {
                socket.end('data: {"choices":[{"delta":{"content":"\u00e9 at');
                return;
            }
            if (request.includes('cut between events')) {
                socket.end();
                return;
            }
            socket.write(event('\u00e9 at noon.'));
            socket.write(event(null, 'stop'));
            socket.end('data: [DONE]\n\n');
        });
        socket.on('error', () => {});
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function startGateway(providerPort, folder) {
    writeFileSync(path.join(folder, 'service_keys'), serviceKey + '\n');
    writeFileSync(path.join(folder, 'gateway.ini'), [
        '[server]', 'listen = 127.0.0.1:0', `images_dir = ${folder}/images`,
        `service_keys_file = ${folder}/service_keys`,
        '[upstream]', `base_url = http://127.0.0.1:${providerPort}/v1`, 'chat_model = check-model',
        'timeout_s = 5', ''].join('\n'));
    const child = spawn(gatewayPath, ['--config', path.join(folder, 'gateway.ini')]);
    return new Promise((resolve, reject) => {
        let output = '';
        child.stdout.on('data', (bytes) => {
            output += bytes;
            const found = /listening on ([\d.]+:\d+)/.exec(output);
            if (found)
                resolve({ child, address: found[1], log: () => output });
        });
        child.stderr.on('data', (bytes) => { output += bytes; });
        child.on('exit', (code) => reject(new Error(`the gateway exited (${code}): ${output}`)));
    });
}

async function streamed(client, question) {
    const stream = await client.chat.completions.create({
        model: 'any', stream: true, messages: [{ role: 'user', content: question }] });
    let text = '';
    for await (const chunk of stream)
        text += chunk.choices[0]?.delta?.content ?? '';
    return text;
}

const folder = mkdtempSync(path.join(os.tmpdir(), 'velloria-openai-check-'));
const provider = await startProvider();
const gateway = await startGateway(provider.address().port, folder);
const client = (key) => new OpenAI({ apiKey: key, baseURL: `http://${gateway.address}/v1`, maxRetries: 0 });
const results = [];
const check = (name, ok, detail) => {
    results.push(ok);
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}: ${detail}`);
};

try {
    const text = await streamed(client(serviceKey), 'an invitation');
    check('streamed answer', text === 'Dear Ana, caf\u00e9 at noon.', JSON.stringify(text));
} catch (error) {
    check('streamed answer', false, `${error.constructor.name}: ${error.message}`);
}

try {
    await streamed(client('not-the-key'), 'an invitation');
    check('wrong key', false, 'answered as a success');
} catch (error) {
    check('wrong key', error instanceof OpenAI.AuthenticationError && error.status === 401,
        `${error.constructor.name} ${error.status}: ${error.message}`);
}

for (const question of ['cut mid-event', 'cut between events']) {
    let partial = '';
    try {
        const stream = await client(serviceKey).chat.completions.create({
            model: 'any', stream: true, messages: [{ role: 'user', content: question }] });
        for await (const chunk of stream)
            partial += chunk.choices[0]?.delta?.content ?? '';
        check(question, false, `ended as a success with ${JSON.stringify(partial)}`);
    } catch (error) {
        check(question, error instanceof OpenAI.APIError,
            `${error.constructor.name} after ${JSON.stringify(partial)}: ${error.message}`);
    }
}

gateway.child.removeAllListeners('exit');
gateway.child.kill('SIGTERM');
provider.close();
rmSync(folder, { recursive: true, force: true });
process.exit(results.every(Boolean) ? 0 : 1);
