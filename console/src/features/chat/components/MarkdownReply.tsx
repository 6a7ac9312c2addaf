import type { ReactElement, ReactNode } from 'react';
import { isValidElement, useMemo } from 'react';
import Markdown, { type Components } from 'react-markdown';
import remarkGfm from 'remark-gfm';
import { useNavigate } from 'react-router';
import { safeExternalHref } from '../../../lib/externalHref';
import { CodeBlock } from './CodeBlock';

function codeOf(children: ReactNode): { language: string; code: string } {
  const child = Array.isArray(children) ? children[0] : children;
  if (!isValidElement<{ className?: string; children?: ReactNode }>(child)) {
    return { language: '', code: String(children ?? '') };
  }
  const language = /language-([\w-]+)/.exec(child.props.className ?? '')?.[1] ?? '';
  return { language, code: String(child.props.children ?? '').replace(/\n$/, '') };
}

/** Agent replies are outside input: raw HTML is dropped, links and images go through checks. */
export function MarkdownReply({ content }: { content: string }): ReactElement {
  const navigate = useNavigate();
  // Stable renderers: new function identities would remount every link and block on each render.
  const components = useMemo<Components>(
    () => ({
      a: ({ href, children }) => {
        if (href?.startsWith('/') === true && !href.startsWith('//')) {
          return (
            <a
              href={href}
              className="text-indigo-300 underline"
              onClick={(event) => {
                event.preventDefault();
                void navigate(href);
              }}
            >
              {children}
            </a>
          );
        }
        const safe = safeExternalHref(href);
        if (safe === undefined) return <span>{children}</span>;
        return (
          <a
            href={safe}
            target="_blank"
            rel="noopener noreferrer"
            className="text-indigo-300 underline"
          >
            {children}
          </a>
        );
      },
      img: ({ src, alt }) => {
        const safe = typeof src === 'string' ? safeExternalHref(src) : undefined;
        return safe === undefined ? (
          <span>{alt}</span>
        ) : (
          <img src={safe} alt={alt ?? ''} className="max-w-full rounded" />
        );
      },
      pre: ({ children }) => {
        const { language, code } = codeOf(children);
        return <CodeBlock language={language} code={code} />;
      },
    }),
    [navigate],
  );
  return (
    <div className="prose prose-invert max-w-none text-sm">
      <Markdown remarkPlugins={[remarkGfm]} skipHtml components={components}>
        {content}
      </Markdown>
    </div>
  );
}
